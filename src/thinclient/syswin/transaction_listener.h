// What a form tells the windows that show its data around a transaction
// (a save of the form's data), and what they answer.
#pragma once

namespace forms {

// A window that must follow the records after the form saved them.
class TransactionListener {
public:
    virtual ~TransactionListener() = default;
    // Work for the last transaction is still pending.
    virtual bool busy() = 0;
    // The transaction is done: 1 while the listener's follow-up work runs
    // (asked again), 0 once it has finished.
    virtual int afterTransaction() = 0;
};

}  // namespace forms
