/*
 * Drives speed buttons, glyph pictures, the date picker and docked panels with simulated keys and
 * clicks, then compares focus, text, pixels and geometry with fixed expectations. Each test builds
 * its own widgets and drops them at its end; a test that depends on keyboard focus first waits for
 * its window to become active, since focus cannot settle before that. Functions ending in _data
 * fill a table, and Qt Test runs the function of the same name once for each row. After a resize
 * or a change of visibility the tests wait for the layout to settle before they compare
 * rectangles.
 */
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Form.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"
#include "tests/support/UiTestMain.h"
#include "tests/support/Wait.h"

#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>

using namespace ui;

namespace {

// Columns of `image` holding pixels of a strong red, as the Delete glyph's cross is drawn.
QList<int> redColumns(const QImage& image)
{
    // The columns come out ascending and without duplicates, because x only grows and the inner
    // loop stops at the first red pixel. So first() is the leftmost red column and last() the
    // rightmost; an image without red gives an empty list.
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // All three channels must agree: (200, 40, 40) counts as red, while a light grey of
            // (200, 200, 200) fails on green and blue, so button face and caption are not mistaken
            // for the cross.
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90) {
                columns.append(x);
                break;
            }
        }
    }
    return columns;
}

// HiddenThenShown is a state of its own because a shortcut lost on hiding has to come back when
// the panel is shown again.
enum class PanelState { Shown, Hidden, HiddenThenShown, ButtonDisabled };

}

// Lets the data table carry the enum. The macro specialises a Qt template and so must stand at
// global scope, after the unnamed namespace has closed.
Q_DECLARE_METATYPE(PanelState)

class TstControls : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every row as well as after every plain test, so a leftover fails
    // the case that produced it and is not carried into the next one.
    void cleanup()
    {
        const QStringList left = vqtest::takeModalLeftovers();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
    }

    // Alt+letter presses a speed button only while its panel is shown and it is enabled; the
    // focus stays in the edit the operator is typing in.
    void speedButtonAltLetter_data()
    {
        QTest::addColumn<PanelState>("state");
        QTest::addColumn<bool>("pressed");
        QTest::newRow("panel shown") << PanelState::Shown << true;
        QTest::newRow("panel hidden") << PanelState::Hidden << false;
        QTest::newRow("panel hidden, then shown again") << PanelState::HiddenThenShown << true;
        QTest::newRow("button disabled") << PanelState::ButtonDisabled << false;
    }
    void speedButtonAltLetter()
    {
        // The panel is hidden or the button disabled after the window is up, so the row exercises
        // a change at run time and not just an initial state.
        QFETCH(PanelState, state);
        QFETCH(bool, pressed);
        TForm window;
        window.setClientSize(400, 200);
        // Children are created with new and never deleted here: each has the stack window as its
        // parent or ancestor and goes with it.
        auto* commands = new TPanel(&window);
        commands->dockTo(Align::Top, 49);
        auto* include = new TSpeedButton(QStringLiteral("&Inclui"), commands);
        include->setGeometry(16, 12, 89, 20);
        auto* edit = new QLineEdit(&window);
        edit->setGeometry(10, 100, 200, 21);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        // HiddenThenShown passes through both this condition and the next, so it ends visible but
        // has been hidden once.
        if (state == PanelState::Hidden || state == PanelState::HiddenThenShown)
            commands->hide();
        if (state == PanelState::HiddenThenShown)
            commands->show();
        if (state == PanelState::ButtonDisabled)
            include->setEnabled(false);

        // The spy is attached before the key is sent; a click emitted earlier than the spy exists
        // would not be counted.
        QSignalSpy clicks(include, &QToolButton::clicked);
        QTest::keyClick(edit, Qt::Key_I, Qt::AltModifier);
        // The pressed look is there as soon as the key has been delivered, but the click follows
        // from the event loop. That is why the positive rows wait for the signal before the count
        // is read.
        QCOMPARE(include->isDown(), pressed);
        if (pressed)
            QVERIFY(clicks.wait());
        QCOMPARE(clicks.count(), pressed ? 1 : 0);
        QVERIFY(edit->hasFocus());
        // An empty edit shows that the letter of the shortcut was not typed into it as well.
        QCOMPARE(edit->text(), QString());
    }

    // Covers both ways a button could take the focus: by a click and by Tab. The button is created
    // between the two edits, and Qt's default tab order follows creation, so a button that
    // accepted Tab would stop the focus before `second`.
    void speedButtonNeverTakesFocus()
    {
        TForm window;
        window.setClientSize(400, 200);
        auto* first = new QLineEdit(&window);
        first->setGeometry(10, 10, 100, 21);
        auto* button = new TSpeedButton(QStringLiteral("&Confirma"), &window);
        button->setGeometry(120, 10, 89, 22);
        auto* second = new QLineEdit(&window);
        second->setGeometry(220, 10, 100, 21);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();

        QSignalSpy clicks(button, &QToolButton::clicked);
        QTest::mouseClick(button, Qt::LeftButton);
        // No wait is needed here: a simulated mouse click emits clicked() before mouseClick
        // returns, unlike the Alt+letter press.
        QCOMPARE(clicks.count(), 1);
        QVERIFY(first->hasFocus());
        QTest::keyClick(first, Qt::Key_Tab);
        QVERIFY(second->hasFocus());
    }

    void glyphBesideCaption_data()
    {
        QTest::addColumn<TSpeedButton::GlyphSide>("side");
        QTest::newRow("left") << TSpeedButton::GlyphSide::Left;
        QTest::newRow("right") << TSpeedButton::GlyphSide::Right;
    }
    // Finds the glyph by its colour in a picture of the button. With a width of 145 the middle is
    // 72, so a left glyph must end at column 71 or before and a right one must start at 73 or
    // after.
    void glyphBesideCaption()
    {
        QFETCH(TSpeedButton::GlyphSide, side);
        TForm window;
        auto* button = new TSpeedButton(QStringLiteral("Finaliza"), &window);
        button->setGeometry(8, 7, 145, 31);
        button->setGlyph(drawGlyph(Glyph::Delete), side);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QList<int> red = redColumns(button->grab().toImage());
        // Must come before first() and last(), which may not be called on an empty list.
        QVERIFY(!red.isEmpty());
        const int middle = button->width() / 2;
        if (side == TSpeedButton::GlyphSide::Left)
            QVERIFY(red.last() < middle);
        else
            QVERIFY(red.first() > middle);
    }

    // Each glyph is a picture of its own, drawn inside its square at both designed sizes.
    void glyphsAreDistinctPictures()
    {
        // The list is written out by hand, so a glyph added to the enum is tested only once it is
        // added here too.
        const Glyph all[] = {Glyph::New,     Glyph::Edit,    Glyph::Release,  Glyph::Print,
                             Glyph::Delete,  Glyph::Exit,    Glyph::All,      Glyph::Pending,
                             Glyph::Day,     Glyph::Products, Glyph::Clients, Glyph::Confirm,
                             Glyph::Cancel,  Glyph::Search,  Glyph::NewClient};
        for (int size : {16, 20}) {
            // The list starts afresh for each size, so pictures are compared only with others of
            // the same size.
            QList<QImage> images;
            for (Glyph glyph : all) {
                // An icon may hand back a smaller pixmap than the one asked for, hence the size
                // check that follows before pixels are read up to `size`.
                const QImage image = drawGlyph(glyph, size).pixmap(size, size).toImage();
                QCOMPARE(image.size(), QSize(size, size));
                // Counts the pixels that are more than half opaque; each comparison adds 0 or 1.
                int inked = 0;
                for (int y = 0; y < size; ++y) {
                    for (int x = 0; x < size; ++x)
                        inked += qAlpha(image.pixel(x, y)) > 128;
                }
                // Asks for more ink than one full row of the square: at least 17 of 256 pixels at
                // size 16, and at least 21 of 400 at size 20. A blank or nearly blank picture
                // fails, and the message gives the number of the glyph in its enum.
                QVERIFY2(inked > size, qPrintable(QString::number(int(glyph))));
                // Image comparison goes by content, so two glyphs that happen to be drawn alike
                // fail even though they are separate objects.
                QVERIFY2(!images.contains(image), qPrintable(QString::number(int(glyph))));
                images.append(image);
            }
        }
    }

    // A new picker starts at today's date. The expected text is Portuguese with the weekday
    // spelled out; 17 May 2024 was a Friday.
    void datePickerShowsLongDate()
    {
        TDateTimePicker picker;
        QCOMPARE(picker.date(), QDate::currentDate());
        picker.setDate(QDate(2024, 5, 17));
        QCOMPARE(picker.text(), "sexta-feira, 17 de maio de 2024");
        QVERIFY(picker.calendarPopup());
    }

    // Typed text is not parsed: nothing the operator types, in whichever part of the date the
    // cursor stands, changes the date or its text.
    void datePickerIgnoresTyping_data()
    {
        // Sections count from 0 at the left: 0 is the weekday, 1 the day, 2 the month and 3 the
        // year.
        QTest::addColumn<int>("section"); // of "sexta-feira, 17 de maio de 2024"
        QTest::addColumn<QString>("typed");
        // A key of 0 means that the row types its string; otherwise the single key is sent with
        // its modifiers and `typed` is not used.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // The typed values are ones a parsing editor could accept: 24 is a valid day of May and
        // 2019 a valid year. An unchanged date therefore means the input was ignored, not that it
        // was rejected as invalid.
        QTest::newRow("day digits") << 1 << "24" << 0 << 0;
        QTest::newRow("month name") << 2 << "junho" << 0 << 0;
        QTest::newRow("year digits") << 3 << "2019" << 0 << 0;
        QTest::newRow("weekday name") << 0 << "quinta" << 0 << 0;
        QTest::newRow("separators") << 1 << "/ ,-" << 0 << 0;
        QTest::newRow("Backspace") << 1 << "" << int(Qt::Key_Backspace) << 0;
        QTest::newRow("Delete") << 3 << "" << int(Qt::Key_Delete) << 0;
        QTest::newRow("paste") << 1 << "" << int(Qt::Key_V) << int(Qt::ControlModifier);
        QTest::newRow("cut") << 1 << "" << int(Qt::Key_X) << int(Qt::ControlModifier);
    }
    void datePickerIgnoresTyping()
    {
        QFETCH(int, section);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TForm window;
        auto* picker = new TDateTimePicker(&window);
        picker->setGeometry(3, 33, 250, 19);
        picker->setDate(QDate(2024, 5, 17));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        picker->setFocus();
        // The section is made current and then selected, so that a key which replaced or cut the
        // selection would have something to work on.
        picker->setCurrentSectionIndex(section);
        picker->setSelectedSection(picker->currentSection()); // as a click into it selects it
        // 18 would be a valid day, so a paste that got through would move the date from 17 to 18
        // May.
        QGuiApplication::clipboard()->setText(QStringLiteral("18"));
        const QString shown = picker->text();

        if (key == 0)
            QTest::keyClicks(picker, typed);
        else
            QTest::keyClick(picker, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(picker->text(), shown);
        // Tab moves on from the section. Date and text are compared after it, so that an edit held
        // back until the cursor leaves would show up as well.
        QTest::keyClick(picker, Qt::Key_Tab);
        QCOMPARE(picker->date(), QDate(2024, 5, 17));
        QCOMPARE(picker->text(), shown);
    }

    // Arrows step over the end of a month: Up from 31 May gives 1 June, and two Downs from there
    // give 31 and then 30 May. The step changes the whole date and does not stop or wrap at the
    // last day of the month.
    void datePickerStepsWithArrows()
    {
        TForm window;
        auto* picker = new TDateTimePicker(&window);
        picker->setGeometry(3, 33, 250, 19);
        picker->setDate(QDate(2024, 5, 31));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        picker->setFocus();
        QTest::keyClick(picker, Qt::Key_Up);
        QCOMPARE(picker->date(), QDate(2024, 6, 1));
        QTest::keyClick(picker, Qt::Key_Down);
        QTest::keyClick(picker, Qt::Key_Down);
        QCOMPARE(picker->date(), QDate(2024, 5, 30));
    }

    // The main window's layout: panels docked top, bottom and to the rest, a side panel and a
    // grid inside the bevelled one, a framed panel at its designed place.
    void panelsDockLikeTheMainWindow()
    {
        TForm window;
        window.setBorderStyle(TForm::BorderStyle::Dialog);
        window.setClientSize(612, 433);
        auto* top = new TPanel(&window);
        top->dockTo(Align::Top, 65);
        auto* bottom = new TPanel(&window);
        bottom->dockTo(Align::Bottom, 57);
        // This panel is not docked, so it keeps the rectangle given here, measured from the corner
        // of `bottom`.
        auto* framed = new TPanel(bottom);
        framed->setBorderSingle(true);
        framed->setGeometry(440, 4, 167, 49);
        auto* list = new TPanel(&window);
        list->setBevelInner(TPanel::Bevel::Lowered);
        list->setBevelWidth(2);
        list->setBorderSingle(true);
        // Client takes what the other docked panels leave: 433 - 65 - 57 = 311 in height, starting
        // at y = 65 under the top panel.
        list->dockTo(Align::Client);
        auto* side = new TPanel(list);
        side->dockTo(Align::Right, 172);
        auto* grid = new QTableView(list);
        // A plain Qt widget has no dockTo of its own here, so it is docked through the free
        // function.
        dock(grid, Align::Client);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QCOMPARE(top->geometry(), QRect(0, 0, 612, 65));
        QCOMPARE(bottom->geometry(), QRect(0, 376, 612, 57));
        QCOMPARE(framed->geometry(), QRect(440, 4, 167, 49));
        QCOMPARE(list->geometry(), QRect(0, 65, 612, 311));
        // Inside a border of 1 and two bevels of 2.
        QCOMPARE(side->geometry(), QRect(612 - 5 - 172, 5, 172, 311 - 10));
        // The grid ends exactly where the side panel starts: 5 + (612 - 10 - 172) = 435, which is
        // also 612 - 5 - 172.
        QCOMPARE(grid->geometry(), QRect(5, 5, 612 - 10 - 172, 311 - 10));
    }

    // A register's two layouts: showing the data panel pushes the grid down, hiding it gives
    // the grid its place back; a resized window keeps the docking.
    void hiddenPanelGivesUpItsPlace()
    {
        TForm window;
        window.setClientSize(577, 375);
        auto* commands = new TPanel(&window);
        commands->dockTo(Align::Top, 49);
        auto* body = new TPanel(&window);
        // Without its outer bevel the body has no inset, so the grid's expected coordinates start
        // at 0 and span the full 577.
        body->setBevelOuter(TPanel::Bevel::None);
        body->dockTo(Align::Client);
        auto* data = new TPanel(body);
        data->dockTo(Align::Top, 109);
        // Hidden before the window is first shown, so the first layout must already skip it and
        // leave the grid 375 - 49 = 326 in height.
        data->hide();
        auto* grid = new QTableView(body);
        dock(grid, Align::Client);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(grid->geometry(), QRect(0, 0, 577, 375 - 49));

        commands->hide();
        data->show();
        // The new layout is not relied on right after hide() and show(), so the test waits for the
        // grid to reach y = 109 before it compares whole rectangles. The body has by then gained
        // the 49 of the hidden command panel, and the grid is left with 375 - 109 = 266.
        QVERIFY(vqtest::waitUntil([&] { return grid->y() == 109; }));
        QCOMPARE(body->geometry(), QRect(0, 0, 577, 375));
        QCOMPARE(grid->geometry(), QRect(0, 109, 577, 375 - 109));

        window.resize(700, 500);
        // Resizing is waited for in the same way. Only the width of the data panel follows the
        // window; its height stays 109, and the grid takes the remaining 391.
        QVERIFY(vqtest::waitUntil([&] { return grid->width() == 700; }));
        QCOMPARE(data->geometry(), QRect(0, 0, 700, 109));
        QCOMPARE(grid->geometry(), QRect(0, 109, 700, 500 - 109));
    }
};

VQ_UI_TEST_MAIN(TstControls)
#include "tst_ui_controls.moc"
