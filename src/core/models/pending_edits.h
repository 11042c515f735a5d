#pragma once

#include <QList>
#include <QPair>
#include <QtGlobal>

#include <functional>
#include <utility>

namespace pelm {

// The local changes made to a value while a load of it was on its way: the
// load was asked before them, so its answer comes without them and they are
// made again on it when it lands. A change the service refused is withdrawn
// and no answer gets it.
template<class T>
class PendingEdits {
public:
    using Edit = std::function<void(T &)>;
    using EditId = quint64;

    // Numbers the change, and keeps it when `forTheLoad` (a load is on its
    // way, or the value is yet to come).
    EditId add(Edit edit, bool forTheLoad)
    {
        const EditId id = ++m_last;
        if (forTheLoad)
            m_edits.append({id, std::move(edit)});
        return id;
    }
    void withdraw(EditId id)
    {
        m_edits.removeIf([id](const QPair<EditId, Edit> &edit) { return edit.first == id; });
    }
    void clear() { m_edits.clear(); }
    // Makes every change kept on `answer`, in order, and forgets them.
    void makeOn(T &answer)
    {
        const auto edits = std::exchange(m_edits, {});
        for (const auto &[id, edit] : edits)
            edit(answer);
    }

private:
    EditId m_last = 0;
    QList<QPair<EditId, Edit>> m_edits;
};

} // namespace pelm
