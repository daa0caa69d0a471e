#pragma once

// Deletes the order `Dados->tbPedidos` stands on, its item lines first, all in one transaction
// of its own: a failure or a killed program part way leaves the order whole, never a part.
void excluirPedido();
