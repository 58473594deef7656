#pragma once

#include <QList>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>

namespace corvane {

class RowStore;

// Widgets bound to the fields of a store's current row, as
// QDataWidgetMapper binds them: each shows its field's value whenever the
// store shows a row, and what is typed into one becomes the row's value
// (unstored until the store stores it), shown by every other widget bound
// to the same field. A read-only store, or one with no current row, takes
// nothing from its widgets.
class FieldMapper : public QObject
{
    Q_OBJECT

public:
    explicit FieldMapper(RowStore &store, QObject *parent = nullptr);

    // Binds a widget's text (its user property, else "text") to a field.
    void bind(QObject *widget, const QString &field);
    // Empties what the given bound widgets (all when none are given) show,
    // without changing the row.
    void clearBoundDisplay(const QList<QObject *> &widgets = {});

private:
    struct Binding
    {
        QPointer<QObject> widget;
        int field;
        QMetaProperty property;
    };
    friend class BindingRelay;

    void showRow();
    void showValue(int field);
    void writeBinding(const Binding &binding, const QString &text);
    void widgetChanged(int bindingIndex);

    RowStore &mStore;
    QList<Binding> mBindings;
    // The binding whose widget's change is being taken into the row: it
    // already shows the value.
    const Binding *mSource = nullptr;
    bool mShowing = false;
};

} // namespace corvane
