// The order list as the main window shows it: many orders read as the grid reaches them,
// the grid's current row and the dataset's one, and a list that cannot be edited.
#include "platform/db/Query.h"
#include "tests/dbgrid/GridShop.h"
#include "tests/support/UiTestMain.h"
#include "tests/support/Wait.h"

#include <QHeaderView>
#include <QKeySequence>
#include <QVBoxLayout>

using namespace dbgrid;

namespace {

// Browsing tests for the grid, run over 20000 orders that stand behind either a query or a table.
// An OrderList fills the database, builds the dataset, data source and grid, and opens the
// dataset; a test then calls show(), sends keys, clicks or dataset calls, and compares the grid's
// current index with the dataset's RecNo. RecNo counts from 0 while order numbers count from 1, so
// row r holds order r + 1. show() has to come before any input, since it gives the grid the focus
// and waits until rows fill it. The last tests drag titles and read pixels from grabbed images.
constexpr int orders = 20000;

// The two differ in how many rows the grid reports: over the query it shows the rows read so far,
// over the table the full 20000 from the start.
enum class Source { Query, Table };

// Orders 1..20000 shown by a grid with the list's columns, either through a query of its own
// (as the main window's list) or through the orders table of the data module, read-only.
struct OrderList {
    // Members are destroyed in reverse order, so the window and its grid go first, then the owner
    // with the query and its data source, and the shop last. The query's lookup field points into
    // the shop's client table, so the shop must outlive it.
    Shop shop;
    QObject owner;
    db::TQuery* query = nullptr;
    db::TDataSet* dataSet = nullptr;
    QWidget window;
    ui::TDBGrid* grid = nullptr;

    explicit OrderList(Source source)
    {
        // The recursion stops once i reaches 20000. Clients cycle through 0 to 6 and the value is
        // i * 1.5, so order 2 belongs to client 2 and is worth 3.00. Only clients 1 and 2 are
        // inserted below, so orders of the other clients find no name.
        shop.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                 "INSERT INTO pedidos (Numero, Data, Cliente, Valor) "
                                 "SELECT i, '2024-05-17', i % 7, i * 1.5 FROM n")
                      .arg(orders));
        shop.exec("INSERT INTO clientes (Codigo, Nome) VALUES (1, 'Ana'), (2, 'Bruno')");
        // The inserts went straight to SQL and not through the table objects, so both tables are
        // reopened after them.
        Shop::reopen(shop.dados->tbClientes);
        Shop::reopen(shop.dados->tbPedidos);
        db::TDataSource* dataSource = shop.dados->dsPedidos;
        dataSet = shop.dados->tbPedidos;
        if (source == Source::Query) {
            query = new db::TQuery(&owner, "QueryPedidos");
            query->DatabaseName = "BDVorquell";
            // The fields are created by hand, before the query is opened, because the list needs a
            // lookup field that the Select does not deliver.
            new db::TIntegerField(query, "Numero");
            new db::TDateField(query, "Data");
            new db::TIntegerField(query, "Cliente");
            new db::TCurrencyField(query, "Valor");
            auto* nome = new db::TStringField(query, "Nome", 20);
            // For each order the lookup takes its Cliente, finds the row of tbClientes with that
            // Codigo and shows its Nome: order 1 has client 1 and so shows "Ana". It needs
            // tbClientes open.
            nome->FieldKind = db::TFieldKind::fkLookup;
            nome->LookupDataSet = shop.dados->tbClientes;
            nome->LookupKeyFields = "Codigo";
            nome->KeyFields = "Cliente";
            nome->LookupResultField = "Nome";
            query->SQL.Add("Select * From Pedidos");
            dataSource = new db::TDataSource(query, "dsQPedidos");
            // Parenting the data source to the owner has it destroyed together with this struct.
            dataSource->setParent(&owner);
            dataSet = query;
        }
        grid = new ui::TDBGrid(&window, "DBGrid1");
        // In addColumn the first colour is that of the cells and the second that of the title,
        // which columnsShowTheirColours checks: Data has white cells under a silver title.
        const QColor aqua("#00FFFF"), silver("#C0C0C0"), white(Qt::white);
        grid->addColumn("Numero", "Nº Pedido", 60, aqua, aqua);
        grid->addColumn("Data", "Data", 60, white, silver);
        grid->addColumn("Nome", "Nome", 90, white, silver);
        grid->addColumn("Valor", "Valor", 60, aqua, aqua);
        grid->setFixedColor(silver);
        grid->setDataSource(dataSource);
        // The table is the orders table itself: made read-only, its grid behaves as the list.
        grid->setReadOnly(source == Source::Table);
        (new QVBoxLayout(&window))->addWidget(grid);
        window.resize(420, 320);
        // For the query this is the first opening, made when its fields, data source and grid are
        // already in place.
        dataSet->Open();
    }

    // Returns false if the window gets no focus or the rows do not fill the viewport in time.
    // rowAt gives -1 where no row is drawn, so asking at the viewport's last pixel line tells
    // whether rows reach the bottom.
    bool show()
    {
        // The operator sees the first screen before he acts on it.
        return showFocused(window, grid) && vqtest::waitUntil([this] { return grid->rowAt(grid->viewport()->height() - 1) >= 0; });
    }

    int shownRows() const { return grid->model()->rowCount(); }
    // Read from the dataset's current record, so comparing it with RecNo() + 1 shows that the
    // record really moved and not just its number.
    int numero() const { return dataSet->FieldByName("Numero")->AsInteger(); }
};

// A QKeySequence holds at most four key combinations, which limits how long a test row's key list
// can be. They are sent one after another as separate presses, not as one shortcut.
void pressAll(const QKeySequence& keys)
{
    for (int i = 0; i < keys.count(); ++i)
        press(keys[i].key(), keys[i].keyboardModifiers());
}

}

// Source travels through QTest's data columns as a metatype. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Source)

class TstGridBrowse : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this after every data row, so a box left behind is charged to the row that left
    // it.
    void cleanup()
    {
        const QStringList left = vqtest::takeModalLeftovers();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
    }

    // A long list opens with the rows of its first screen read, not all of them.
    void opensWithAScreenfulRead()
    {
        OrderList list(Source::Query);
        QVERIFY(list.show());
        // The limit of 1000 is loose on purpose of the check: it separates a partial read from the
        // full 20000 without fixing the size of a fetch.
        QVERIFY2(list.query->RecordCount() < 1000, qPrintable(QString::number(list.query->RecordCount())));
        QVERIFY(list.query->canFetchMore());
        // The grid must offer just the rows read so far; a larger count would point at records the
        // query does not hold yet.
        QCOMPARE(list.shownRows(), list.query->RecordCount());
        QCOMPARE(cell(*list.grid, 0, 0), "1");
        QCOMPARE(cell(*list.grid, 0, 2), "Ana");
        // Order 2 is worth 2 * 1.5 = 3. The text has a no-break space after the currency sign, so
        // a plain space would not match.
        QCOMPARE(cell(*list.grid, 1, 3), "R$\u00a03,00");
    }

    // The row column holds the expected RecNo counted from 0, so Ctrl+End expects 19999. A value
    // of -1 stands for about one page down, which depends on the window's real height.
    void keysMoveTheDataSet_data()
    {
        QTest::addColumn<Source>("source");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("row");
        for (Source source : {Source::Query, Source::Table}) {
            const char* name = source == Source::Query ? "query" : "table";
            QTest::addRow("%s, Down", name) << source << QKeySequence("Down, Down, Down") << 3;
            QTest::addRow("%s, Up after Down", name) << source << QKeySequence("Down, Down, Up") << 1;
            QTest::addRow("%s, Up on the first row", name) << source << QKeySequence("Up") << 0;
            QTest::addRow("%s, Right and Left keep the row", name) << source << QKeySequence("Down, Right, Left") << 1;
            QTest::addRow("%s, Ctrl+End", name) << source << QKeySequence("Ctrl+End") << orders - 1;
            QTest::addRow("%s, Down on the last row", name) << source << QKeySequence("Ctrl+End, Down") << orders - 1;
            QTest::addRow("%s, Ctrl+Home after Ctrl+End", name) << source << QKeySequence("Ctrl+End, Ctrl+Home") << 0;
            QTest::addRow("%s, Page Down", name) << source << QKeySequence("PgDown") << -1;
            QTest::addRow("%s, Page Up after Page Down", name) << source << QKeySequence("PgDown, PgDown, PgUp") << -1;
        }
    }
    void keysMoveTheDataSet()
    {
        QFETCH(Source, source);
        QFETCH(QKeySequence, keys);
        QFETCH(int, row);
        OrderList list(source);
        QVERIFY(list.show());
        // The division drops a row cut off at the bottom, hence the tolerance of one row below:
        // with a screenful of 12, RecNo may be 11 to 13.
        const int screenful = list.grid->viewport()->height() / list.grid->rowHeight(0);
        pressAll(keys);
        if (row < 0) // a page down from the top: about a screenful on
            QVERIFY2(list.dataSet->RecNo() >= screenful - 1 && list.dataSet->RecNo() <= screenful + 1,
                     qPrintable(QString::number(list.dataSet->RecNo())));
        else
            QCOMPARE(list.dataSet->RecNo(), row);
        QCOMPARE(list.grid->currentIndex().row(), list.dataSet->RecNo());
        QCOMPARE(list.numero(), list.dataSet->RecNo() + 1);
        QVERIFY(currentInSight(*list.grid));
        // Ctrl+End makes the query read on to its end, and the grid's row count must have grown
        // with it.
        if (source == Source::Query)
            QCOMPARE(list.shownRows(), list.query->RecordCount());
        // On the last row, Down must not begin a new record as it does in a grid that can be
        // edited.
        QCOMPARE(list.dataSet->State(), db::TDataSetState::dsBrowse);
    }

    // Page Down moves a whole page each time, also into rows not read yet.
    void pageDownMovesWholePages()
    {
        OrderList list(Source::Query);
        QVERIFY(list.show());
        press(Qt::Key_PageDown);
        // RecNo starts at 0, so its value after the first press is the length of a page.
        const int page = list.dataSet->RecNo();
        // This also guards the loop: with a page of 0 the comparison inside would hold on every
        // turn and RecNo would never reach 600.
        QVERIFY(page > 1);
        while (list.dataSet->RecNo() < 600) {
            const int before = list.dataSet->RecNo();
            press(Qt::Key_PageDown);
            QCOMPARE(list.dataSet->RecNo() - before, page);
        }
        QCOMPARE(list.shownRows(), list.query->RecordCount());
    }

    void clickMovesTheDataSet()
    {
        OrderList list(Source::Query);
        QVERIFY(list.show());
        click(*list.grid, 4, 2);
        QCOMPARE(list.query->RecNo(), 4);
        QCOMPARE(list.grid->currentIndex(), list.grid->model()->index(4, 2));
        press(Qt::Key_Down);
        QCOMPARE(list.query->RecNo(), 5);
        // Down changes the row but keeps the column that was clicked.
        QCOMPARE(list.grid->currentIndex().column(), 2);
    }

    void dataSetMovesTheGrid_data()
    {
        QTest::addColumn<Source>("source");
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("row");
        for (Source source : {Source::Query, Source::Table}) {
            const char* name = source == Source::Query ? "query" : "table";
            QTest::addRow("%s, Last", name) << source << "Last" << orders - 1;
            QTest::addRow("%s, First after Last", name) << source << "First" << 0;
            QTest::addRow("%s, refresh after moving", name) << source << "Refresh" << 0;
        }
        // FindKey is called on the data module's table, which is the grid's dataset in the Table
        // case alone. Order 15000 stands on row 14999.
        QTest::newRow("table, FindKey") << Source::Table << "FindKey" << 14999;
    }
    void dataSetMovesTheGrid()
    {
        QFETCH(Source, source);
        QFETCH(QString, move);
        QFETCH(int, row);
        OrderList list(source);
        QVERIFY(list.show());
        // Two steps down first, so that a result of row 0 after a refresh proves a move and not a
        // grid that never left the start.
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        if (move == "Last") {
            list.dataSet->Last();
        } else if (move == "First") {
            list.dataSet->Last();
            list.dataSet->First();
        } else if (move == "Refresh") {
            list.dataSet->Close();
            list.dataSet->Open();
        } else {
            QVERIFY(list.shop.dados->tbPedidos->FindKey({15000}));
        }
        QCOMPARE(list.grid->currentIndex().row(), row);
        QCOMPARE(list.numero(), row + 1);
        QVERIFY(currentInSight(*list.grid));
        // visualRect and rowAt both use viewport coordinates, so this asks the grid which row is
        // drawn where the current cell claims to be.
        QCOMPARE(list.grid->rowAt(list.grid->visualRect(list.grid->currentIndex()).center().y()), row);
        if (source == Source::Query)
            QCOMPARE(list.shownRows(), list.query->RecordCount());
        else
            QCOMPARE(list.shownRows(), orders);
    }

    void closedDataSetShowsNoRows()
    {
        OrderList list(Source::Query);
        QVERIFY(list.show());
        press(Qt::Key_Down);
        list.query->Close();
        QCOMPARE(list.shownRows(), 0);
        // With no rows and no open dataset, moving and typing must have no effect, and must not
        // begin a record.
        press(Qt::Key_Down);
        press(Qt::Key_End, Qt::ControlModifier);
        type("5");
        QCOMPARE(list.shownRows(), 0);
        list.query->Open();
        QVERIFY(list.shownRows() > 0);
        // The grid stood on row 1 when the query was closed; reopening starts again from the first
        // row.
        QCOMPARE(list.grid->currentIndex().row(), 0);
        QCOMPARE(cell(*list.grid, 0, 0), "1");
    }

    // A read-only query, or a grid made read-only, only moves: no key begins, stores or
    // deletes a row, and no editor opens.
    void readOnlyListOnlyMoves_data()
    {
        QTest::addColumn<Source>("source");
        QTest::addColumn<QKeySequence>("keys");
        for (Source source : {Source::Query, Source::Table}) {
            const char* name = source == Source::Query ? "query" : "read-only grid over a table";
            QTest::addRow("%s, typing", name) << source << QKeySequence("5, A");
            QTest::addRow("%s, F2 and Enter", name) << source << QKeySequence("F2, Return");
            QTest::addRow("%s, Insert", name) << source << QKeySequence("Ins");
            QTest::addRow("%s, Ctrl+Delete", name) << source << QKeySequence("Ctrl+Del");
            QTest::addRow("%s, Down past the last row", name) << source << QKeySequence("Ctrl+End, Down");
            QTest::addRow("%s, Tab past the last column", name) << source << QKeySequence("Ctrl+End, End, Tab");
        }
    }
    void readOnlyListOnlyMoves()
    {
        QFETCH(Source, source);
        QFETCH(QKeySequence, keys);
        OrderList list(source);
        QVERIFY(list.show());
        // The count reveals an added or deleted row, the sum a changed value, so the two together
        // cover what a key could store.
        const double total = list.shop.number("SELECT SUM(Valor) FROM pedidos");
        pressAll(keys);
        // An open cell editor would hold the focus, and so would another widget if Tab left the
        // grid.
        QCOMPARE(QApplication::focusWidget(), list.grid);
        QCOMPARE(list.dataSet->State(), db::TDataSetState::dsBrowse);
        QCOMPARE(list.shop.number("SELECT COUNT(*) FROM pedidos"), double(orders));
        QCOMPARE(list.shop.number("SELECT SUM(Valor) FROM pedidos"), total);
        QCOMPARE(list.grid->currentIndex().row(), list.dataSet->RecNo());
    }

    // Titles are dragged to resize and move columns; a click on one sorts nothing.
    void titlesResizeAndMoveByDragging()
    {
        OrderList list(Source::Query);
        QVERIFY(list.show());
        QHeaderView* titles = list.grid->horizontalHeader();
        QWidget* area = titles->viewport();
        const int y = titles->height() / 2;

        // The last pixel inside the first title is taken as its resize handle. Dragging it 30 to
        // the right turns the width of 60 into 90.
        const int edge = titles->sectionViewportPosition(0) + titles->sectionSize(0) - 1;
        QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, {edge, y});
        QTest::mouseMove(area, {edge + 30, y});
        QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, {edge + 30, y});
        QCOMPARE(titles->sectionSize(0), 90);

        const int from = titles->sectionViewportPosition(1) + titles->sectionSize(1) / 2;
        const int to = titles->sectionViewportPosition(3) + titles->sectionSize(3) - 5;
        QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, {from, y});
        // The drag goes in steps of 10, so the header gets a run of moves as from a real mouse.
        // The loop can stop short of the target, so one more move lands exactly on it.
        for (int x = from; x <= to; x += 10)
            QTest::mouseMove(area, {x, y});
        QTest::mouseMove(area, {to, y});
        QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, {to, y});
        // Logical column 1 now stands in visual place 3. Cells are still addressed by logical
        // column, so column 0 below remains the order number.
        QCOMPARE(titles->visualIndex(1), 3);

        press(Qt::Key_Down);
        const QPoint title(titles->sectionViewportPosition(0) + 5, y);
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, title);
        // The second click matters: an ascending sort would leave this list looking unchanged,
        // while a sort turned to descending would bring 20000 to the top.
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, title);
        QCOMPARE(cell(*list.grid, 0, 0), "1");
        QCOMPARE(cell(*list.grid, 1, 0), "2");
        QCOMPARE(list.query->RecNo(), 1);
    }

    // The list's colours: each column's cells and title in its own, the rest fixed.
    void columnsShowTheirColours()
    {
        OrderList list(Source::Query);
        QVERIFY(list.show());
        const QImage shot = list.grid->grab().toImage();
        const QPoint cells = list.grid->viewport()->pos();
        // Samples the cell's background near a corner away from its text: at the left for
        // right-aligned cells, at the right for the others. Row 2 is used because the current row
        // is 0 and may be drawn differently. The shift by the viewport's position is needed as the
        // image shows the whole grid, titles included.
        auto cellPixel = [&](int column, bool rightAligned) {
            const QRect r = cellRect(*list.grid, 2, column).translated(cells);
            return shot.pixelColor(rightAligned ? r.left() + 2 : r.right() - 3, r.top() + 1).name();
        };
        QCOMPARE(cellPixel(0, true), "#00ffff");
        QCOMPARE(cellPixel(1, false), "#ffffff");
        QHeaderView* titles = list.grid->horizontalHeader();
        auto titlePixel = [&](int column) {
            const int right = titles->pos().x() + titles->sectionViewportPosition(column) + titles->sectionSize(column);
            return shot.pixelColor(right - 3, titles->pos().y() + 2).name();
        };
        QCOMPARE(titlePixel(0), "#00ffff");
        QCOMPARE(titlePixel(1), "#c0c0c0");
        const QRect indicator = list.grid->verticalHeader()->geometry();
        QCOMPARE(shot.pixelColor(indicator.left() + 1, indicator.bottom() - 2).name(), "#c0c0c0");
    }

    // The mark sits beside the current row and goes where the row goes.
    void indicatorMarksTheCurrentRow()
    {
        OrderList list(Source::Query);
        QVERIFY(list.show());
        // Grabs the indicator anew on each call and looks for a dark pixel in the row's section.
        // The background is silver, with a lightness of 192, so a limit of 60 leaves just the
        // mark. The inset of 2 keeps border lines out of the search.
        auto marked = [&](int row) {
            QHeaderView* indicator = list.grid->verticalHeader();
            const QImage shot = indicator->viewport()->grab().toImage();
            const QRect section(2, indicator->sectionViewportPosition(row) + 2, indicator->width() - 4,
                                indicator->sectionSize(row) - 4);
            for (int x = section.left(); x <= section.right(); ++x)
                for (int y = section.top(); y <= section.bottom(); ++y)
                    if (shot.pixelColor(x, y).lightness() < 60)
                        return true;
            return false;
        };
        QVERIFY(marked(0));
        QVERIFY(!marked(1));
        press(Qt::Key_Down);
        QVERIFY(!marked(0));
        QVERIFY(marked(1));
        // Here the dataset moves without any key, and the mark has to follow it all the same.
        list.query->First();
        QVERIFY(marked(0));
        QVERIFY(!marked(1));
    }
};

VQ_UI_TEST_MAIN(TstGridBrowse)
#include "tst_dbgrid_browse.moc"
