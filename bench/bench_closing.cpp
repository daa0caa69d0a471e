// The closing report and the export on a shop of 1,000,000 orders: the report of a day of
// 1,000 orders and of a month, from the grouped queries to the painted page, each against its
// time; and --export of every order and line against the sqlite3 shell's own CSV output
// (.mode csv) of the same rows, in the same run.
// usage: vq_bench_closing <database of 1,000,000 orders whose last 1,000 are of one day>
#include "bench/Alias.h"
#include "bench/Args.h"
#include "bench/Measure.h"
#include "closing/Exportacao.h"
#include "closing/Relatorio.h"
#include "data/base.h"
#include "platform/report/PageOutput.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The busy day generate.cpp makes with --busy-day.
const QDate busyDay = QDate(2016, 1, 1).addDays(3651);

// What the window does for a period: the figures, the A4 page, every page painted at the
// window's width.
int paintReport(db::Connection& c, TRelatorioFechamento& report, const QDate& de, const QDate& ate)
{
    report.setFiguras(calcularFiguras(c, de, ate), QStringLiteral("Padaria Estrela"));
    const report::PageModel model = report.generate();
    QImage image(700, 990, QImage::Format_RGB32);
    for (int p = 0; p < model.pageCount(); ++p) {
        QPainter painter(&image);
        report::paintPage(painter, model, p, 700.0 / (210.0 / 25.4 * image.logicalDpiX()));
    }
    return report.figuras().pedidos;
}

// The same three SELECTs the export runs, written by the shell as CSV.
void shellCsv(const QString& database, const QString& folder)
{
    QProcess shell;
    shell.start("sqlite3", {"-readonly", database});
    shell.waitForStarted();
    shell.write(QStringLiteral(".mode csv\n.headers on\n"
                               ".output %1/pedidos.csv\n"
                               "SELECT p.Numero, p.Data, p.Hora, p.Cliente, c.Nome, p.Valor, p.Situacao "
                               "FROM pedidos p LEFT JOIN clientes c ON c.Codigo = p.Cliente;\n"
                               ".output %1/itens.csv\n"
                               "SELECT i.Numero, i.Produto, pr.Descricao, i.Quantidade, i.Valor, i.Quantidade * i.Valor "
                               "FROM pedidos p JOIN itens i ON i.Numero = p.Numero LEFT JOIN produtos pr ON pr.Codigo = i.Produto;\n"
                               ".output %1/clientes.csv\n"
                               "SELECT c.Codigo, c.Nome, c.Endereco, c.Telefone FROM clientes c "
                               "WHERE c.Codigo IN (SELECT p.Cliente FROM pedidos p) ORDER BY c.Codigo;\n")
                    .arg(folder)
                    .toUtf8());
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    if (shell.exitCode() != 0)
        std::fprintf(stderr, "sqlite3: %s\n", shell.readAllStandardError().constData());
}

}

int main(int argc, char** argv)
{
    bench::offscreenUnlessAsked();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <database of 1,000,000 orders with a busy day>\n", argv[0]);
        return 2;
    }
    const QString database = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QTemporaryDir dir;
    bench::useDatabase(dir, database);
    db::TDatabase banco(nullptr, QStringLiteral("BancodeDados"));
    banco.AliasName = QStringLiteral("Vorquell");
    TDados::useSchema(banco);
    banco.setConnected(true);
    db::Connection& c = banco.connection();

    TRelatorioFechamento a4(TRelatorioFechamento::Papel::A4);
    int day = paintReport(c, a4, busyDay, busyDay), month = paintReport(c, a4, busyDay.addDays(-30), busyDay);
    std::printf("closing report: the busy day has %d orders, its month %d\n", day, month);
    bench::reportAlone("closing report of a day of 1,000 orders, queries to painted page",
                       bench::measure(9, [&] { paintReport(c, a4, busyDay, busyDay); }), 100);
    bench::reportAlone("closing report of a month, queries to painted pages",
                       bench::measure(9, [&] { paintReport(c, a4, busyDay.addDays(-30), busyDay); }), 300);

    const QString ours = dir.filePath("ours"), shells = dir.filePath("shell");
    QDir().mkpath(ours);
    QDir().mkpath(shells);
    Exportacao e;
    e.pasta = ours;
    e.substituir = true;
    Exportados feito;
    const auto [layer, raw] = bench::measurePair(5, [&] { feito = exportar(c, e); }, [&] { shellCsv(database, shells); });
    std::printf("export: %lld orders, %lld lines, %lld clients\n", feito.pedidos, feito.linhas, feito.clientes);
    bench::report("--export of every order and line against the sqlite3 shell's .mode csv of the same rows", layer, raw, 2.0,
                  {500, 60000});
    return bench::failures() ? 1 : 0;
}
