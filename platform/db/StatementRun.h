#pragma once
#include "platform/db/Driver.h"

#include <utility>

namespace db {

// One run of a kept statement, reset when it goes out of scope: a statement left half read by
// an error would hold the engine's snapshot (and on SQLite abort with the next rollback).
// `end()` ends a run that went well, and a failure of that reset reaches the caller; left by an
// error, the destructor resets quietly, as that error is the one the operator sees. `keep()`
// hands a run that went well to a cursor that goes on reading it.
class StatementRun {
public:
    explicit StatementRun(Statement& statement) : m_statement(&statement) {}
    ~StatementRun()
    {
        if (Statement* s = std::exchange(m_statement, nullptr)) {
            try {
                s->reset();
            } catch (...) {
            }
        }
    }
    StatementRun(const StatementRun&) = delete;
    StatementRun& operator=(const StatementRun&) = delete;

    Statement& operator*() const { return *m_statement; }
    Statement* operator->() const { return m_statement; }
    void end() { std::exchange(m_statement, nullptr)->reset(); }
    Statement& keep() { return *std::exchange(m_statement, nullptr); }

private:
    Statement* m_statement;
};

}
