#pragma once
#include "platform/db/Table.h"

#include <utility>

namespace ui {

// The controls of a window made before the data module bind to it at the window's first
// showing; each later showing reads the table anew, so that rows other desks added or removed
// meanwhile are shown as they are.
class ShowBinding {
public:
    template <class Bind>
    void shown(db::TTable* table, Bind bind)
    {
        if (std::exchange(m_bound, true))
            table->Refresh();
        else
            bind();
    }

private:
    bool m_bound = false;
};

}
