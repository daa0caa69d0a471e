#pragma once
#include "callerid/Source.h"

#include <memory>

namespace callerid {

// The desk's caller ID line as its settings file names it in section [Telefone]:
// fonte=modem (porta=, velocidade=), fonte=ncid (servidor=host:porta) or fonte=sip (conta=
// with senha_arquivo=, or escuta=). No file or no section: no line, and no problem. A line that
// cannot be made says why in `problem`, for the state line.
std::unique_ptr<Source> sourceFromSettings(const QString& path, QString* problem);

}
