// A transaction on one SQLite connection: begun when made, rolled back when it
// goes out of scope uncommitted. The store's write and read transactions, its
// creation, upgrade and conversion all run in one; no other code of the engine
// writes BEGIN, COMMIT or ROLLBACK.
#pragma once

#include <sqlite3.h>

#include <functional>

namespace vrdeng50::detail::sqlite {

class Txn {
  public:
    enum class Lock {
        Deferred,   // a snapshot for reading
        Immediate,  // exclusive among writers, readers go on
        Exclusive,  // nobody else reads or writes (an upgrade, a conversion)
    };
    // exec runs a statement and raises the store's failure for it.
    using Exec = std::function<void(const char* sql)>;

    Txn(sqlite3* db, Lock lock, Exec exec) : db_(db), exec_(std::move(exec)) {
        exec_(lock == Lock::Exclusive   ? "BEGIN EXCLUSIVE"
              : lock == Lock::Immediate ? "BEGIN IMMEDIATE"
                                        : "BEGIN");
    }
    ~Txn() {
        // SQLite may have rolled back already (a full disk, an interrupt); a
        // failed roll-back leaves nothing to mend, as nothing was committed.
        if (open_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Txn(const Txn&) = delete;
    Txn& operator=(const Txn&) = delete;

    // A failed commit raises and leaves the transaction to be rolled back.
    void Commit() {
        exec_("COMMIT");
        open_ = false;
    }

  private:
    sqlite3* db_;
    Exec exec_;
    bool open_ = true;
};

}  // namespace vrdeng50::detail::sqlite
