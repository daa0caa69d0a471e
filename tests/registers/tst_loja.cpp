// The shop's data as the operator fills it in from the main window: F9, the register's keys and
// look, kept only on "&Confirma".
#include "platform/ui/dbaware/DBEdit.h"
#include "registers/Loja.h"
#include "tests/support/LockHolder.h"
#include "tests/support/Modal.h"
#include "tests/support/Operator.h"
#include "tests/support/Program.h"
#include "tests/support/Shop.h"
#include "tests/support/UiTestMain.h"

#include <QtTest>

using namespace vqtest;

namespace {

QString stored(const char* column)
{
    auto s = Dados->BancodeDados->connection().prepare(QStringLiteral("SELECT COALESCE(%1, '') FROM loja").arg(QLatin1String(column)));
    s->step();
    const QString v = s->value(0, db::ColumnType::Text).toString();
    s->reset();
    return v;
}

QColor base(QWidget* edit) { return edit->palette().color(QPalette::Base); }

// F9 in the main window, then the operator's steps in the shop's window.
void inShopWindow(const std::function<void()>& steps)
{
    auto seen = answerNextModal([steps](QWidget* w) {
        QCOMPARE(w, static_cast<QWidget*>(fmLoja));
        steps();
    });
    key(Qt::Key_F9);
    QVERIFY(waitUntil([] { return !fmLoja->isVisible(); }));
    QVERIFY(seen->seen);
    QCOMPARE(seen->title, QString("Dados da Loja"));
}

}

class TstLoja : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY(takeModalLeftovers().isEmpty()); }

    // Typed with Enter between the fields, the edit in use yellow, and kept by "&Confirma".
    void filledInAndConfirmed()
    {
        Program program;
        program.showMain();
        inShopWindow([] {
            QCOMPARE(focused(), static_cast<QWidget*>(fmLoja->DBEdit1));
            QCOMPARE(base(fmLoja->DBEdit1), QColor(Qt::yellow));
            type("Padaria Estrela");
            key(Qt::Key_Return);
            QCOMPARE(focused(), static_cast<QWidget*>(fmLoja->DBEdit2));
            QCOMPARE(base(fmLoja->DBEdit1), QColor(Qt::white));
            QCOMPARE(base(fmLoja->DBEdit2), QColor(Qt::yellow));
            type("Rua Augusta, 10");
            key(Qt::Key_Return);
            type("(11) 3333-2222");
            key(Qt::Key_Return);
            QCOMPARE(focused(), static_cast<QWidget*>(fmLoja->DBEdit4));
            type("12.345.678/0001-90");
            alt('c');
        });
        QCOMPARE(stored("Nome"), QString("Padaria Estrela"));
        QCOMPARE(stored("Endereco"), QString("Rua Augusta, 10"));
        QCOMPARE(stored("Telefone"), QString("(11) 3333-2222"));
        QCOMPARE(stored("CNPJ"), QString("12.345.678/0001-90"));
        QCOMPARE(number("SELECT COUNT(*) FROM loja"), 1.0);
        QVERIFY(!Dados->BancodeDados->InTransaction());

        // Shown again, the window shows what is stored.
        inShopWindow([] {
            QCOMPARE(fmLoja->DBEdit1->text(), QString("Padaria Estrela"));
            alt('d');
        });
    }

    // "&Desiste" and the close box alike leave the stored data as it was and no transaction open.
    void givenUp_data()
    {
        QTest::addColumn<bool>("byCloseBox");
        QTest::newRow("Desiste") << false;
        QTest::newRow("close box") << true;
    }
    void givenUp()
    {
        QFETCH(bool, byCloseBox);
        Program program([](db::Connection& c) { c.exec("UPDATE loja SET Nome = 'Padaria Estrela'"); });
        program.showMain();
        inShopWindow([byCloseBox] {
            QCOMPARE(fmLoja->DBEdit1->text(), QString("Padaria Estrela"));
            fmLoja->DBEdit1->selectAll();
            type("Outra");
            key(Qt::Key_Return);
            if (byCloseBox)
                fmLoja->close();
            else
                alt('d');
        });
        QCOMPARE(stored("Nome"), QString("Padaria Estrela"));
        QVERIFY(!Dados->BancodeDados->InTransaction());
        QCOMPARE(Dados->tbLoja->State(), db::TDataSetState::dsBrowse);
    }

    // Another desk holding the database: "&Confirma" tells it and keeps what was typed, with
    // the window open; once the other desk is done, confirming again stores it.
    void confirmedWhileAnotherDeskWrites()
    {
        Program program;
        program.showMain();
        LockHolder other;
        QVERIFY(other.lock(program.alias.databasePath));
        std::shared_ptr<const SeenModal> error;
        inShopWindow([&] {
            type("Padaria Estrela");
            error = answerMessageBox(QMessageBox::Ok);
            alt('c');
            QVERIFY(waitUntil([&] { return error->seen; }));
            QVERIFY(fmLoja->isVisible());
            QCOMPARE(fmLoja->DBEdit1->text(), QString("Padaria Estrela"));
            QVERIFY(Dados->BancodeDados->InTransaction());
            other.release();
            alt('c');
        });
        QCOMPARE(error->icon, QMessageBox::Critical);
        QCOMPARE(stored("Nome"), QString("Padaria Estrela"));
        QVERIFY(!Dados->BancodeDados->InTransaction());
    }
};

VQ_UI_TEST_MAIN(TstLoja)
#include "tst_loja.moc"
