#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QTreeWidget>

class CPropertyGridEntry;

// Told what happens to an entry it owns: the user's edit of the value, and the entry's end (the
// grid may delete it first, when the grid goes).
class IPropertyGridEntryOwner
{
public:
    virtual void OnEntryEdited(const QString& value) = 0;
    virtual void OnEntryGone() = 0;

protected:
    ~IPropertyGridEntryOwner() = default;
};

// One row of a property grid: a category header, a text entry or a drop-down entry. An entry
// keeps its value and its default value; a value that differs from the default is drawn bold, so
// the user sees what was changed. Made without a grid, it is placed later with AddEntry; deleting
// it takes it out of its grid.
class CPropertyGridEntry : public QTreeWidgetItem
{
public:
    enum Kind { Category, Text, Choice };

    explicit CPropertyGridEntry(Kind kind);
    ~CPropertyGridEntry() override;
    CPropertyGridEntry(const CPropertyGridEntry&) = delete;
    CPropertyGridEntry& operator=(const CPropertyGridEntry&) = delete;

    Kind GetKind() const { return m_kind; }
    // The owner outlives its tie to the entry: it clears it (null) before it goes.
    void SetOwner(IPropertyGridEntryOwner* owner) { m_owner = owner; }

    void SetCaption(const QString& caption);
    QString GetCaption() const { return text(0); }
    // Sets the value alone, as the program does; the owner is not told.
    void SetValue(const QString& value);
    const QString& GetValue() const { return m_value; }
    void SetDefaultValue(const QString& value);
    const QString& GetDefaultValue() const { return m_default; }
    bool IsValueChanged() const { return m_value != m_default; }

    void AddChoice(const QString& choice) { m_choices.append(choice); }
    const QStringList& GetChoices() const { return m_choices; }
    // The index of the choice the value names, or -1.
    int GetSelectedChoice() const { return static_cast<int>(m_choices.indexOf(m_value)); }

    // The user's edit: sets the value and tells the owner.
    void Edit(const QString& value);

private:
    void ShowValue();

    const Kind m_kind;
    IPropertyGridEntryOwner* m_owner = nullptr;
    QString m_value;
    QString m_default;
    QStringList m_choices;
};

// A property grid: categories as expanded header rows, each holding entries of a caption and a
// value. A text entry edits in a line editor, a drop-down entry in a combo box of its choices.
// There is no help pane.
class CPropertyGridCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CPropertyGridCtrl(QWidget* parent = nullptr);

    // A new category header at the end, expanded; the grid owns it.
    CPropertyGridEntry* AddCategory(const QString& caption);
    // Places the entry (not yet in any grid) at the end of the category, which belongs to this grid.
    void AddEntry(CPropertyGridEntry* category, CPropertyGridEntry* entry);

    // The first entry (not a category) of the caption, or null.
    CPropertyGridEntry* FindEntry(const QString& caption) const;
    // The current row, or null.
    CPropertyGridEntry* GetSelectedEntry() const;
    CPropertyGridEntry* EntryOf(const QModelIndex& index) const;

signals:
    // The current row changed.
    void SelectionChanged();

protected:
    // Editing always edits the value, whichever column was clicked.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
};
