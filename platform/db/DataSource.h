#pragma once
#include <QObject>
#include <vector>

namespace db {

class TDataSet;
class TField;

// What a data source tells its links.
enum class DataEventKind {
    ActiveChanged, // opened or closed
    DataSetChanged,// rows may all have changed (refresh, resumed updates, post, delete)
    RecordChanged, // another row became current
    FieldChanged,  // a field of the current row was assigned
    StateChanged,  // browse / edit / insert
    UpdateRecord,  // the row is about to be stored or settled: controls write what they hold
};

struct DataEvent {
    DataEventKind kind;
    TField* field = nullptr; // for FieldChanged
};

class TDataSource;

// A control or a detail dataset bound to a data source.
class TDataLink {
public:
    TDataLink() = default;
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;
    virtual ~TDataLink();
    void setDataSource(TDataSource* source);
    TDataSource* DataSource() const { return m_source; }
    TDataSet* DataSet() const;
    virtual void dataEvent(const DataEvent& event) = 0;
    virtual TDataSet* detailDataSet() const { return nullptr; } // set by master/detail links

private:
    TDataSource* m_source = nullptr;
};

class TDataSource : public QObject {
public:
    explicit TDataSource(TDataSet* dataSet = nullptr, const QString& name = {});
    ~TDataSource() override;
    TDataSet* DataSet() const { return m_dataSet; }
    void setDataSet(TDataSet* dataSet);

    // Called by the dataset, which holds its news while its controls are disabled.
    void notify(const DataEvent& event);
    const std::vector<TDataLink*>& links() const { return m_links; }

private:
    friend class TDataLink;
    friend class TDataSet;
    TDataSet* m_dataSet = nullptr;
    std::vector<TDataLink*> m_links;
};

}
