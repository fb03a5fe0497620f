/*
 * Answers accessibility queries about a log view straight from that view, keeping no text, caret
 * or selection of its own. Once the factory is installed, Qt calls it to wrap a view in an
 * interface object, and clients reach the text methods through interface_cast. Offsets are ints
 * there but qsizetype in the view, so the count, caret and selection are capped at INT_MAX on the
 * way out. Changes to caret and selection go through the view's Select, so they also scroll the
 * caret into view.
 */
#include "window/LogViewAccessible.h"

#include "window/LogView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollBar>

#include <algorithm>
#include <climits>

/// Exposes the log to screen readers and automation tools as a read-only, multi-line text.
class CLogViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit CLogViewAccessible(CLogView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    CLogView* View() const { return static_cast<CLogView*>(widget()); }
    static int Clamped(qsizetype offset) { return int(std::min<qsizetype>(offset, INT_MAX)); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast to the second base must come before the pointer becomes void*, as that base
        // lies at another address in the object.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return View()->Document().Text();
        return QAccessibleWidget::text(t);
    }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && View()->HasSelection()) {
            *startOffset = Clamped(View()->SelectionStart());
            *endOffset = Clamped(View()->SelectionEnd());
        }
    }
    int selectionCount() const override { return View()->HasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { View()->Select(startOffset, endOffset); }
    // The view has at most one selection, so the index is ignored; it collapses onto the caret,
    // which stays put.
    void removeSelection(int) override { View()->Select(View()->CaretPosition(), View()->CaretPosition()); }
    void setSelection(int, int startOffset, int endOffset) override {
        View()->Select(startOffset, endOffset);
    }
    int cursorPosition() const override { return Clamped(View()->CaretPosition()); }
    void setCursorPosition(int position) override { View()->Select(position, position); }
    QString text(int startOffset, int endOffset) const override {
        // The end is clamped against the clamped start, so a reversed range gives empty text: with
        // 10 characters, (8, 20) yields the last 2 and (5, 2) yields none.
        startOffset = std::clamp(startOffset, 0, characterCount());
        endOffset = std::clamp(endOffset, startOffset, characterCount());
        return View()->m_text->Mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(std::min<qsizetype>(View()->TextLength(), INT_MAX)); }
    QRect characterRect(int offset) const override {
        const CLogView* v = View();
        // The offset just past the last character is accepted, since the caret can stand there.
        if (offset < 0 || offset > characterCount())
            return {};
        const QRect local = v->CharacterRect(offset);
        if (!v->viewport()->rect().intersects(local))
            return {};
        return QRect(v->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const CLogView* v = View();
        const QPoint local = v->viewport()->mapFromGlobal(point);
        if (!v->viewport()->rect().contains(local))
            return -1;
        const qsizetype line = v->FirstVisibleLine() + local.y() / v->m_lineHeight;
        if (line >= v->LineCount())
            return -1;
        const qsizetype column =
            v->horizontalScrollBar()->value() + std::max(0, local.x() - v->TextLeft()) / v->m_charWidth;
        // A point right of the text gives the line's end, not an offset in the next line.
        return int(v->m_text->LineStart(line) + std::min(column, v->m_text->LineLength(line)));
    }
    void scrollToSubstring(int startIndex, int) override {
        CLogView* v = View();
        if (startIndex < 0 || startIndex > characterCount())
            return;
        const qsizetype line = v->m_text->LineOfOffset(startIndex);
        v->verticalScrollBar()->setValue(int(line));
        v->horizontalScrollBar()->setValue(int(startIndex - v->m_text->LineStart(line)));
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }
};

namespace {

QAccessibleInterface* LogViewAccessibleFactory(const QString& className, QObject* object) {
    // The name check is what makes the static_cast valid; null leaves other classes to other
    // factories.
    if (className == QLatin1String("CLogView") && object && object->isWidgetType())
        return new CLogViewAccessible(static_cast<CLogView*>(object));
    return nullptr;
}

} // namespace

void InstallLogViewAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(LogViewAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
