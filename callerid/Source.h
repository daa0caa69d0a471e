#pragma once
#include <QObject>
#include <QString>
#include <QTimer>

// A caller ID line: a modem, a Network Caller ID server or the shop's SIP telephone system.
// Each runs on the event loop (or in a helper process), never blocking the windows; it tells
// its state in one short line, and when its device or server goes away it tries again by itself.
namespace callerid {

struct Call {
    QString number;    // as the line gave it; empty when it gave none
    QString name;      // the caller's name, when the line gives one
    QString noNumber;  // why there is no number (withheld, unavailable), in the operator's words
};

class Source : public QObject {
    Q_OBJECT
public:
    explicit Source(QObject* parent = nullptr);
    QString state() const { return m_state; }
    virtual void start() = 0;

signals:
    void incoming(const callerid::Call& call);
    void stateChanged(const QString& state);

protected:
    void setState(const QString& state);
    // The next attempt after a failure: soon at first, then less often, up to every 15 s.
    void retryLater();
    void connected() { m_retryMs = firstRetryMs; }
    virtual void retry() = 0;

    // The number as a line gives it, at most 30 characters of it, for the card; the words
    // for a number that is withheld or unavailable.
    static Call callFrom(const QString& number, const QString& name);
    static QString withheld();
    static QString unavailable();

private:
    static constexpr int firstRetryMs = 1000;
    QString m_state;
    QTimer m_retry;
    int m_retryMs = firstRetryMs;
};

// Splits a byte stream into lines, CR, LF or both ending one. A line longer than any a caller
// ID device sends is garbage: it is dropped whole, up to its end.
class LineReader {
public:
    explicit LineReader(int maxLength = 512) : m_max(maxLength) {}
    QStringList feed(const QByteArray& bytes);
    void clear() { m_line.clear(), m_skipping = false; }

private:
    int m_max;
    QByteArray m_line;
    bool m_skipping = false;
};

}

Q_DECLARE_METATYPE(callerid::Call)
