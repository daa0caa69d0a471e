// The designed texts fit the boxes the windows give them, in the fonts that stand in for the
// designed ones: each window is built and shown as the program builds it, and the texts that
// matter are measured in the font each control paints with.
#include "tests/support/Program.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/dbaware/DBText.h"
#include "tests/support/UiTestMain.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// A label must end this many pixels before the control beside it, as the designed ones did.
constexpr int labelClearance = 4;

QWidget* window(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

// In whole pixels rounded up: a text is cut as soon as its exact width passes its room.
int textWidth(const QFont& font, QString text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text.remove(u'&'))));
}

// The room a button leaves for its caption: its glyph, the gap beside it and the frame's edges.
int captionRoom(const QAbstractButton& button)
{
    const int glyph = button.icon().isNull() ? 0 : button.iconSize().width() + 4;
    const int frame = qobject_cast<const ui::TSpeedButton*>(&button) ? 2 : 6;
    return button.width() - glyph - 2 * frame;
}

}

class TstFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void captionsFit_data();
    void captionsFit();
    void columnTitlesFit_data();
    void columnTitlesFit();
    void longDateFitsThePicker_data();
    void longDateFitsThePicker();
    void pictureDrawnInsideItsPanel();
    void orderTotalShownWhole_data();
    void orderTotalShownWhole();
    void amountsInTheListShownWhole();

private:
    std::unique_ptr<Program> m_program;
};

void TstFit::initTestCase()
{
    m_program = std::make_unique<Program>();
    m_program->showMain();
    for (QWidget* w : {static_cast<QWidget*>(fmPedidos), static_cast<QWidget*>(fmProdutos),
                       static_cast<QWidget*>(fmClientes), static_cast<QWidget*>(FmBuscaCli)})
        w->show();
}

// A label against the control it names (or its panel's edge); a button against its own width.
void TstFit::captionsFit_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("neighbour");
    const auto row = [](const char* form, const char* control, const char* neighbour = "") {
        QTest::addRow("%s.%s", form, control) << form << control << neighbour;
    };
    row("fmPrincipal", "Label1", "Panel1");
    for (const char* b : {"btNovo", "btAltera", "btLibera", "btImprime", "btElimina", "btFim", "btTodos",
                          "btPendentes", "btDia", "btProdutos", "btClientes"})
        row("fmPrincipal", b);
    row("fmPedidos", "Label1", "DBEdit1");
    row("fmPedidos", "Label2", "DBLookupComboBox1");
    row("fmPedidos", "Label4", "DBText1");
    row("fmPedidos", "Label3", "DBText2");
    for (const char* b : {"SpeedButton4", "btConfirma", "btDesiste"})
        row("fmPedidos", b);
    row("fmProdutos", "Label3", "DBText1");
    row("fmProdutos", "Label1", "DBEdit1");
    row("fmProdutos", "Label2", "DBEdit2");
    for (const char* b : {"btInclui", "btAltera", "btElimina", "btSaida", "btConfirma", "btDesiste"})
        row("fmProdutos", b);
    row("fmClientes", "Label3", "DBText1");
    row("fmClientes", "Label1", "DBEdit1");
    row("fmClientes", "Label4", "DBEdit3");
    row("fmClientes", "Label2", "DBEdit2");
    for (const char* b : {"btInclui", "btAltera", "btElimina", "btPesquisa", "btSaida", "btConfirma", "btDesiste"})
        row("fmClientes", b);
    row("FmBuscaCli", "Label1", "PnEntrada");
    row("FmBuscaCli", "BitBtn1");
}

void TstFit::captionsFit()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(QString, neighbour);
    QWidget* w = window(form);
    QVERIFY2(w, qPrintable(form));
    auto* shown = w->findChild<QWidget*>(control);
    QVERIFY2(shown, qPrintable(control));
    if (auto* button = qobject_cast<QAbstractButton*>(shown)) {
        const int width = textWidth(button->font(), button->text());
        QVERIFY2(width <= captionRoom(*button),
                 qPrintable(QString("\"%1\" is %2 px, the button leaves %3").arg(button->text()).arg(width).arg(captionRoom(*button))));
        return;
    }
    auto* label = qobject_cast<QLabel*>(shown);
    QVERIFY2(label, qPrintable(control));
    auto* next = w->findChild<QWidget*>(neighbour);
    QVERIFY2(next, qPrintable(neighbour));
    const int left = label->mapTo(w, QPoint(0, 0)).x();
    const int end = left + textWidth(label->font(), label->text());
    // The panel a label sits in bounds it on the right; a control beside it, on its left edge.
    const int limit = next->isAncestorOf(label) ? next->mapTo(w, QPoint(next->width(), 0)).x()
                                                : next->mapTo(w, QPoint(0, 0)).x() - labelClearance;
    QVERIFY2(end <= limit, qPrintable(QString("\"%1\" ends at %2, %3 starts at %4")
                                          .arg(label->text()).arg(end).arg(neighbour).arg(limit + labelClearance)));
}

void TstFit::columnTitlesFit_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("title");
    const auto row = [](const char* form, const char* title) {
        QTest::addRow("%s %s", form, title) << form << QString::fromUtf8(title);
    };
    for (const char* t : {"Nº Pedido", "Data", "Hora", "Nome", "Valor", "Situação"})
        row("fmPrincipal", t);
    for (const char* t : {"Produto", "Quantidade", "Preço Unitário", "Total"})
        row("fmPedidos", t);
    for (const char* t : {"Codigo", "Descrição", "Preço Unitário"})
        row("fmProdutos", t);
    for (const char* t : {"Codigo", "Nome", "Endereco", "Telefone"})
        row("fmClientes", t);
    for (const char* t : {"Telefone", "Nome Cliente"})
        row("FmBuscaCli", t);
}

void TstFit::columnTitlesFit()
{
    QFETCH(QString, form);
    QFETCH(QString, title);
    QWidget* w = window(form);
    QVERIFY2(w, qPrintable(form));
    auto* grid = w->findChild<ui::TDBGrid*>(QStringLiteral("DBGrid1"));
    QVERIFY(grid);
    QAbstractItemModel* model = grid->model();
    int column = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == title)
            column = c;
    QVERIFY2(column >= 0, qPrintable(title));
    const ui::TDBGrid::TColumn& designed = grid->gridModel()->column(column);
    QFont font = grid->horizontalHeader()->font();
    font.setBold(font.bold() || designed.TitleBold);
    const int width = textWidth(font, title) + 2 * 3; // a blank of 3 pixels each side of the title
    const int section = grid->horizontalHeader()->sectionSize(column);
    QVERIFY2(width <= section, qPrintable(QString("\"%1\" needs %2 px, its column is %3").arg(title).arg(width).arg(section)));
}

// The design's date, and the widest long dates: the longest weekday with the longest months.
void TstFit::longDateFitsThePicker_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addRow("design's day") << QDate(2026, 12, 31);
    QTest::addRow("Monday in November") << QDate(2020, 11, 16);
    QTest::addRow("Monday in September") << QDate(2026, 9, 28);
    QTest::addRow("Wednesday in February") << QDate(2026, 2, 25);
}

void TstFit::longDateFitsThePicker()
{
    QFETCH(QDate, day);
    ui::TDateTimePicker* picker = fmPrincipal->DateTimePicker1;
    const QDate before = picker->date();
    picker->setDate(day);
    auto* edit = picker->findChild<QLineEdit*>();
    QVERIFY(edit);
    const QString text = edit->text();
    picker->setDate(before);
    QVERIFY2(text.contains(QString::number(day.year())), qPrintable(text));
    // A line edit keeps 2 pixels blank inside each side of its frame, and 1 more for the cursor.
    const int room = edit->contentsRect().width() - 2 * 2 - 1;
    const int width = textWidth(edit->font(), text);
    QVERIFY2(width <= room, qPrintable(QString("\"%1\" is %2 px, the picker shows %3").arg(text).arg(width).arg(room)));
}

// The main window's picture is stretched to its box, and its panel ends before the box does: no
// word or line of it may lie in the columns the panel leaves unseen.
void TstFit::pictureDrawnInsideItsPanel()
{
    auto* image = fmPrincipal->findChild<QLabel*>(QStringLiteral("Image1"));
    QVERIFY(image);
    const QImage picture = image->pixmap().toImage();
    QVERIFY(!picture.isNull());
    const int shownPixels = std::min(image->width(), image->parentWidget()->width() - image->x());
    const int shownColumns = shownPixels * picture.width() / image->width();
    QVERIFY2(shownColumns < picture.width(), "the panel shows the whole picture: nothing to check");
    for (int y = 0; y < picture.height(); ++y)
        for (int x = shownColumns; x < picture.width(); ++x)
            QVERIFY2(qAlpha(picture.pixel(x, y)) == 0,
                     qPrintable(QString("drawn at %1,%2; the panel shows columns 0 to %3").arg(x).arg(y).arg(shownColumns - 1)));
}

// The order's total in its box: whole in the designed font while it fits, whole in a smaller
// size of it beyond.
void TstFit::orderTotalShownWhole_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("designedSize");
    QTest::addRow("R$ 0,00") << 0.0 << true;
    QTest::addRow("R$ 1.234,50") << 1234.5 << true;
    QTest::addRow("R$ 122.215,50") << 122215.5 << false;
    QTest::addRow("R$ 1.234.560,00") << 1234560.0 << false;
    QTest::addRow("R$ 99.999.999,99") << 99999999.99 << false;
}

void TstFit::orderTotalShownWhole()
{
    QFETCH(double, amount);
    QFETCH(bool, designedSize);
    auto* total = fmPedidos->findChild<ui::TDBText*>(QStringLiteral("DBText2"));
    QVERIFY(total);
    Dados->tbPedidos->Append();
    Dados->tbPedidosValor->setAsFloat(amount);
    const QString text = total->text();
    const QFont shown = total->shownFont();
    Dados->tbPedidos->Cancel();
    QCOMPARE(text, QLocale::system().toCurrencyString(amount));
    QCOMPARE(shown == total->font(), designedSize);
    const int width = textWidth(shown, text);
    QVERIFY2(width <= total->contentsRect().width(),
             qPrintable(QString("\"%1\" is %2 px, the box %3").arg(text).arg(width).arg(total->contentsRect().width())));
}

// Every grid draws its money cells as the order list does: a wider amount in a smaller size of
// the grid's font, whole, never ending in "..." inside the number.
void TstFit::amountsInTheListShownWhole()
{
    const QList<double> amounts{0, 1234.5, 3702, 122215.5, 1234560, 99999999.99};
    db::Connection& c = Dados->BancodeDados->connection();
    c.exec("INSERT INTO clientes (Codigo, Nome, Endereco, Telefone) VALUES (1, 'Ana', 'Rua A', '555-1')");
    for (int i = 0; i < amounts.size(); ++i)
        c.exec(QString("INSERT INTO pedidos (Numero, Data, Hora, Cliente, Valor, Situacao) "
                       "VALUES (%1, '2026-12-31', '10:00:00', 1, %2, NULL)")
                   .arg(i + 1)
                   .arg(amounts[i], 0, 'f', 2));
    fmPrincipal->refreshList();
    auto* list = fmPrincipal->findChild<ui::TDBGrid*>(QStringLiteral("DBGrid1"));
    QVERIFY(list);
    QAbstractItemModel* m = list->model();
    int valor = -1;
    for (int col = 0; col < m->columnCount(); ++col)
        if (m->headerData(col, Qt::Horizontal).toString() == "Valor")
            valor = col;
    QVERIFY(valor >= 0);
    QCOMPARE(m->rowCount(), int(amounts.size()));
    bool anySmaller = false;
    for (int row = 0; row < m->rowCount(); ++row) {
        const ui::TDBGrid::CellText cell = list->cellText(m->index(row, valor));
        QCOMPARE(cell.text, QLocale::system().toCurrencyString(amounts[row]));
        anySmaller = anySmaller || cell.font != list->font();
        const int width = textWidth(cell.font, cell.text);
        QVERIFY2(width <= cell.room, qPrintable(QString("\"%1\" is %2 px, the cell %3").arg(cell.text).arg(width).arg(cell.room)));
    }
    QVERIFY(anySmaller); // the designed column is narrower than the widest amounts
    QCOMPARE(list->cellText(m->index(0, valor)).font, list->font());
}

VQ_UI_TEST_MAIN(TstFit)
#include "tst_fit.moc"
