/*
 * Binds links to sources and sources to datasets, and passes a source's news on to its links. Both
 * ends of a binding hold plain pointers to each other, so rebinding or destroying one end first
 * takes it off the other's list.
 */
#include "platform/db/DataSource.h"

#include "platform/db/DataSet.h"

#include <algorithm>

namespace db {

TDataLink::~TDataLink() { setDataSource(nullptr); }

void TDataLink::setDataSource(TDataSource* source)
{
    if (m_source == source)
        return;
    if (m_source)
        std::erase(m_source->m_links, this);
    m_source = source;
    if (m_source)
        m_source->m_links.push_back(this);
}

TDataSet* TDataLink::DataSet() const { return m_source ? m_source->DataSet() : nullptr; }

TDataSource::TDataSource(TDataSet* dataSet, const QString& name) : QObject(nullptr)
{
    setObjectName(name);
    setDataSet(dataSet);
}

TDataSource::~TDataSource()
{
    if (m_dataSet)
        std::erase(m_dataSet->m_sources, this);
    // Unbinding erases the link from m_links, so the loop walks a copy.
    for (TDataLink* link : std::vector<TDataLink*>(m_links))
        link->setDataSource(nullptr);
}

void TDataSource::setDataSet(TDataSet* dataSet)
{
    if (m_dataSet)
        std::erase(m_dataSet->m_sources, this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->m_sources.push_back(this);
    // Sent on every call, even for a null or unchanged dataset.
    notify({DataEventKind::ActiveChanged});
}

void TDataSource::notify(const DataEvent& event)
{
    // A link may bind or unbind others while it handles the news.
    for (TDataLink* link : std::vector<TDataLink*>(m_links))
        if (std::find(m_links.begin(), m_links.end(), link) != m_links.end())
            link->dataEvent(event);
}

}
