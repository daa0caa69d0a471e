#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/dbaware/DBFieldLink.h"

#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace db {
class LookupPlan;
class TTable;
}

namespace ui {

class LookupDropList;

// A list of names bound to a key field: it shows the list field (a client's name) of the list
// row whose key field (the client's code) equals the bound field (the order's client), or
// nothing when no row has that key. Choosing a name in the drop-down (the button, Alt+Down or
// F4; DropDownRows names at a time, in the list table's current order), typing the beginning
// of a name, or Up and Down puts the bound dataset into edit state and sets the bound field to
// that row's key.
//
// Whenever the bound row or its key changes, the list table is moved to the row of that key,
// also while the control is hidden: windows opened later start from that row. The move is a
// key search on the list table's primary index, whose first field must be the key field; while
// another index orders the table it is left alone and moved at the next change.
class TDBLookupComboBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int DropDownRows = 7;
    static constexpr int SearchPauseMs = 2000;  // a longer pause starts a new typed search
    static constexpr int SearchMaxLength = 32;

    TDBLookupComboBox(QWidget* parent, const QString& objectName);
    ~TDBLookupComboBox() override;

    void setDataSource(db::TDataSource* source);
    db::TDataSource* dataSource() const { return m_data.DataSource(); }
    void setDataField(const QString& fieldName);
    QString dataField() const { return m_data.fieldName(); }

    void setListSource(db::TDataSource* source);
    db::TDataSource* listSource() const { return m_list.DataSource(); }
    void setKeyField(const QString& fieldName);
    QString keyField() const { return m_keyField; }
    void setListField(const QString& fieldName);
    QString listField() const { return m_list.fieldName(); }

    QString text() const { return m_text; }

    void dropDown();
    void closeUp();
    bool isDroppedDown() const;

    // Milliseconds from any fixed start; the pauses of the typed search are measured with it.
    void setSearchClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class LookupDropList;

    void bindingChanged();
    void followKey();
    void moveListToKey();
    void showName();

    db::TDataSet* listDataSet() const { return m_list.DataSet(); }
    db::TTable* listTable() const;
    db::TField* listKey() const { return m_list.field(m_keyField); }
    bool listOnBoundRow() const;
    std::optional<QVariant> keyAt(int position) const;

    void choose(int position);
    void selectKey(const QVariant& key);
    void step(bool forward);
    std::optional<db::Row> search(const QString& typed);
    int searchPosition(const QString& typed); // the found row's position in the list, or -1
    std::optional<db::Row> firstStartingWith(const QString& prefix);

    DBFieldLink m_data;
    DBFieldLink m_list;
    QString m_keyField;
    std::unique_ptr<db::LookupPlan> m_plan;
    QString m_text;

    // The bound row and key the list table was last moved for.
    bool m_located = false;
    QVariant m_locatedKey;
    qint64 m_locatedRow = 0;

    LookupDropList* m_dropList;
    std::function<qint64()> m_clock;
    QString m_prefix;
    qint64 m_lastKeyAt = 0;
};

}
