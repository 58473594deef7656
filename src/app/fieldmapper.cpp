/*
 * Keeps bound widgets and the store's current row in step: the store's signals write values into
 * the widgets, and each widget's notify signal reaches widgetChanged through a BindingRelay, which
 * sets the value in the store. mShowing marks the mapper's own writes so they are not taken back,
 * and mSource marks the binding being taken in so its own value is not written back over it.
 */
#include "fieldmapper.h"

#include "failure.h"
#include "rowstore.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace corvane {

// Carries a bound widget's change notification to its mapper.
class BindingRelay : public QObject
{
    Q_OBJECT

public:
    // A child of the widget, so it goes with it; it holds an index, not a pointer, since appending
    // to mBindings may move the bindings.
    BindingRelay(FieldMapper *mapper, int bindingIndex, QObject *widget)
        : QObject(widget), mMapper(mapper), mBindingIndex(bindingIndex)
    {}

public slots:
    void changed()
    {
        if (mMapper)
            mMapper->widgetChanged(mBindingIndex);
    }

private:
    QPointer<FieldMapper> mMapper;
    int mBindingIndex;
};

FieldMapper::FieldMapper(RowStore &store, QObject *parent) : QObject(parent), mStore(store)
{
    connect(&store, &RowStore::rowShown, this, &FieldMapper::showRow);
    connect(&store, &RowStore::valueSet, this, &FieldMapper::showValue);
}

void FieldMapper::showRow()
{
    const QStringList &values = mStore.currentValues();
    for (const Binding &binding : std::as_const(mBindings))
        writeBinding(binding, values.at(binding.field));
}

void FieldMapper::showValue(int field)
{
    const QString &text = mStore.currentValues().at(field);
    for (const Binding &binding : std::as_const(mBindings))
        if (&binding != mSource && binding.field == field)
            writeBinding(binding, text);
}

void FieldMapper::writeBinding(const Binding &binding, const QString &text)
{
    if (!binding.widget)
        return;
    // The earlier flag is restored, not cleared, so nested writes stay marked.
    const bool wasShowing = std::exchange(mShowing, true);
    binding.property.write(binding.widget, text);
    mShowing = wasShowing;
}

void FieldMapper::clearBoundDisplay(const QList<QObject *> &widgets)
{
    for (const Binding &binding : std::as_const(mBindings))
        if (widgets.isEmpty() || widgets.contains(binding.widget.data()))
            writeBinding(binding, QString());
}

void FieldMapper::bind(QObject *widget, const QString &field)
{
    const QMetaObject *meta = widget->metaObject();
    QMetaProperty property = meta->userProperty();
    // Without a string user property the "text" property is used; a missing one comes from index
    // -1 and is invalid, so it throws.
    if (!property.isValid() || property.metaType().id() != QMetaType::QString)
        property = meta->property(meta->indexOfProperty("text"));
    if (!property.isValid() || !property.isWritable())
        throw Failure(u"%1 has no text to bind"_s.arg(widget->objectName()));

    mBindings.append({widget, mStore.fieldIndex(field), property});
    // value() gives an empty string for an index past the current values, where at() would not.
    writeBinding(mBindings.last(), mStore.currentValues().value(mBindings.last().field));
    if (property.hasNotifySignal()) {
        auto *relay = new BindingRelay(this, int(mBindings.size() - 1), widget);
        const QMetaMethod slot = relay->metaObject()->method(
            relay->metaObject()->indexOfSlot("changed()"));
        connect(widget, property.notifySignal(), relay, slot);
    }
}

// A text set in a bound widget, by the operator or by the program, belongs to
// the current row; with no current row it belongs to nothing.
void FieldMapper::widgetChanged(int bindingIndex)
{
    const Binding &binding = mBindings.at(bindingIndex);
    if (mShowing || mStore.isReadOnly() || !binding.widget || !mStore.hasCurrentRow())
        return;
    // Restored on failure too, else this binding would stay skipped by later value changes.
    const Binding *wasSource = std::exchange(mSource, &binding);
    try {
        mStore.setValueAt(binding.field, binding.property.read(binding.widget).toString());
    } catch (...) {
        mSource = wasSource;
        throw;
    }
    mSource = wasSource;
}

} // namespace corvane

#include "fieldmapper.moc"
