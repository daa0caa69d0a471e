#pragma once
#include "data/Ligacao.h"
#include "platform/ui/Form.h"

class QLabel;
class QLineEdit;
class QTreeWidget;
namespace ui {
class TPanel;
class TSpeedButton;
}

// The call card: who is calling, their last orders, and a new or repeated order from there. Not
// modal: it opens over the main window by F2 or when the caller ID line rings, and writes to
// the database only through the order paths it starts, which are the main window's own.
class TfmLigacao : public ui::TForm {
    Q_OBJECT
public:
    explicit TfmLigacao(QWidget* parent);

    ui::TPanel* PainelTelefone;
    QLabel* lbTelefone;
    QLineEdit* edTelefone;
    QLabel* lbLinha;    // what the line said besides the number: the caller's name, or why none
    QTreeWidget* lvClientes;
    QLabel* lbResumo;   // how many orders, since when
    QTreeWidget* lvPedidos;
    QTreeWidget* lvItens;
    QLabel* lbAviso;    // one line on what the card could not do
    ui::TPanel* PainelComandos;
    ui::TSpeedButton* btNovoPedido;
    ui::TSpeedButton* btRepetir;
    ui::TSpeedButton* btNovoCliente;
    ui::TSpeedButton* btFechar;

    // By hand (F2): an empty telephone to type, with the keyboard.
    void abrir();
    // From the caller ID line: the number looked up at once; the keyboard is taken only from
    // the main window or the card itself, never from an order, a register or a message box.
    void chamada(const QString& numero, const QString& nome, const QString& semNumero);

    void edTelefoneEnter(); // Enter in the telephone: looks it up
    void btNovoPedidoClick();
    void btRepetirClick();
    void btNovoClienteClick();
    void btFecharClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildPanels();
    void buildLists();
    void connectCommands();
    void pesquisar(const QString& numero);
    void mostrarCliente();
    void mostrarItens();
    void atualizarComandos();
    void mostrarPedido(); // the order window, with the focus in its first product cell
    int clienteEscolhido() const; // 0: none
    void mostrar(bool tomarTeclado);

    QList<ligacao::Cliente> m_clientes;
    ligacao::Historico m_historico;
    QString m_numero;
};

extern TfmLigacao* fmLigacao;
