#pragma once
#include <QString>
#include <stdexcept>

struct sqlite3;

namespace backup {

// A failure of a backup, a check or a restore, told in one sentence for the operator.
class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString& sentence, int resultCode = 0)
        : std::runtime_error(sentence.toStdString()), m_code(resultCode) {}
    QString sentence() const { return QString::fromUtf8(what()); }
    int resultCode() const { return m_code; } // the engine's, when it was the engine that failed

private:
    int m_code;
};

// One SQLite connection of the backup's own, closed when it goes out of scope.
class Handle {
public:
    Handle(const QString& path, int flags, int busyTimeoutMs = 0); // flags: SQLite's open flags
    // Opened for reading and writing, as the program opens a database: callers need not know
    // the engine's flags.
    static Handle readWrite(const QString& path, int busyTimeoutMs = 0);
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    sqlite3* get() const { return m_h; }
    void exec(const char* sql);
    qint64 integer(const QString& sql); // the first column of the first row
    QString errorText() const;

private:
    sqlite3* m_h = nullptr;
    QString m_path;
};

// The engine's text for a result code, in the words the operator reads.
QString describeFailure(int resultCode, const QString& engineText);

// Removes a database file of ours together with the files SQLite keeps beside it.
void removeDatabaseFiles(const QString& path);

// Makes what was written to `path` durable, and its name in its folder.
void syncFile(const QString& path);
void syncFolder(const QString& folder);

}
