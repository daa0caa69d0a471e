#pragma once
#include "platform/db/Field.h"

#include <QListView>
#include <QStringListModel>
#include <vector>

namespace ui {

class TDBGrid;

// The drop-down list of a lookup cell: the lookup table's result values in the table's
// order, seven at a time. Typing searches the values by their beginning, ignoring case;
// Enter or a click hands the highlighted row's key to the grid; Esc or a click elsewhere
// closes it without change. The values are one list of texts, not an item each: a table of
// ten thousand products opens at once.
class TDBGridLookupList : public QListView {
public:
    explicit TDBGridLookupList(TDBGrid* grid);

    // Reads the values of `field`'s lookup table without moving it, highlights the row whose
    // key is `currentKey` and shows the list under `cell` (global coordinates).
    void open(const db::TField& field, const QVariant& currentKey, const QRect& cell);

    static constexpr int visibleRows = 7;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool search(const QString& prefix);
    void choose();

    TDBGrid* m_grid;
    QStringListModel m_texts;
    std::vector<QVariant> m_keys; // the key of each row
    QString m_prefix;
};

}
