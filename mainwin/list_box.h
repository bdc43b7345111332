#pragma once

#include <QListView>
#include <string>
#include <string_view>
#include <vector>

namespace veltrano {

class ByteListModel;

// A one-column list box whose entries are byte strings, shown as DisplayText
// gives them. Click is raised when the user chooses an entry by mouse or
// keyboard (also a click on the entry already chosen), never when the list
// merely gains the focus or the program changes it.
class ListBox final : public QListView {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent = nullptr);
    ~ListBox() override;
    Q_DISABLE_COPY_MOVE(ListBox)

    int count() const;
    const std::string& entry(int position) const;
    // Replaces the entry at `position`, or appends when position == count().
    void setEntry(int position, std::string bytes);
    // Writes `entries` at positions 0, 1, ... in one step, as setEntry would
    // one by one; entries beyond them keep their text.
    void writeFromStart(std::vector<std::string> entries);
    void removeFirst();
    // The chosen position, -1 when none.
    int selectedIndex() const;
    // Chooses a position without raising Click.
    void setSelectedIndex(int position);

signals:
    void Click();
    void GotFocus();
    void LostFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    ByteListModel* m_model;
};

}  // namespace veltrano
