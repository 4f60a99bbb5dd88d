#include "TextFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>

namespace plxtest {
namespace {
std::string Name(QWidget* c, const QString& text)
{
    return std::string(c->metaObject()->className()) + " '" + text.toStdString() + "'";
}

void Need(std::vector<std::string>& faults, QWidget* c, const QString& text, int need, int has)
{
    if (need > has)
        faults.push_back(Name(c, text) + ": needs " + std::to_string(need) + ", has " + std::to_string(has));
}

// The header sections and the visible cells of a list view.
void CheckView(std::vector<std::string>& faults, QAbstractItemView* v)
{
    QHeaderView* header = nullptr;
    if (auto* t = qobject_cast<QTableView*>(v))
        header = t->horizontalHeader();
    else if (auto* t = qobject_cast<QTreeView*>(v))
        header = t->header();
    auto* model = v->model();
    if (!model)
        return;
    const int columns = header ? header->count() : 1;
    for (int c = 0; c < columns; ++c) {
        if (header && header->isSectionHidden(c))
            continue;
        const int has = header ? header->sectionSize(c) : v->viewport()->width();
        if (header && header->isVisible()) {
            const QString text = model->headerData(c, Qt::Horizontal).toString();
            Need(faults, header, text, header->sectionSizeHint(c), has);
            // A column cut by the list's edge: it starts in view and ends
            // out of it (columns wholly out of view are scrolled to).
            const int left = header->sectionViewportPosition(c);
            const int room = header->viewport()->width();
            if (left >= 0 && left < room && left + has > room)
                faults.push_back(Name(header, text) + ": cut by the list's edge at " + std::to_string(room));
        }
        // The widest visible cell, as the view's own delegate sizes it
        // (check box, icon and margins included). A cell cut on purpose,
        // its whole text in its tool tip, is no fault.
        const int need = v->sizeHintForColumn(c);
        if (need > has) {
            QString widest;
            bool cut = false;
            const QRect vis = v->viewport()->rect();
            const int grid = qobject_cast<QTableView*>(v) && static_cast<QTableView*>(v)->showGrid() ? 1 : 0;
            for (int r = 0; r < model->rowCount(); ++r) {
                const QModelIndex i = model->index(r, c);
                const QRect cell = v->visualRect(i);
                if (cell.top() > vis.bottom())
                    break;
                if (!cell.intersects(vis))
                    continue;
                const QString t = i.data().toString();
                if (!t.isEmpty() && i.data(Qt::ToolTipRole).toString() == t)
                    continue;
                if (v->sizeHintForIndex(i).width() + grid > has)
                    cut = true;
                if (widest.isEmpty() || t.size() > widest.size())
                    widest = t;
            }
            if (cut)
                Need(faults, v, "column " + QString::number(c) + " " + widest, need, has);
        }
    }
}
}

std::vector<std::string> TextFaults(QWidget* w)
{
    std::vector<std::string> faults;
    QApplication::processEvents();
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(w) || c->isWindow())
            continue;
        QWidget* parent = c->parentWidget();
        // Scroll areas lay their contents out beyond their viewport on
        // purpose; a label may reach beyond its parent as long as its text
        // fits in the part that shows (measured below).
        if (parent && !parent->rect().contains(c->geometry()) && !qobject_cast<QAbstractItemView*>(parent) &&
            parent->objectName() != "qt_scrollarea_viewport" && !qobject_cast<QLabel*>(c))
            faults.push_back(Name(c, QString()) + " outside its parent");
        if (auto* l = qobject_cast<QLabel*>(c); l && !l->wordWrap() && l->pixmap().isNull() &&
                                                  l->textFormat() != Qt::RichText && !l->text().contains('<')) {
            const int margins = 2 * l->margin() + l->contentsMargins().left() + l->contentsMargins().right();
            // The part of the label that shows inside its parent.
            const int shows = parent ? (l->geometry() & parent->rect()).width() : l->width();
            int need = 0;
            for (const QString& line : l->text().split('\n'))
                need = std::max(need, l->fontMetrics().horizontalAdvance(line));
            // A left-aligned text needs only its own width from the left
            // edge; otherwise the label's whole width must show.
            const bool left = (l->alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignLeft ||
                              (l->alignment() & Qt::AlignHorizontal_Mask) == 0;
            Need(faults, c, l->text(), need + margins, std::min(l->width(), left ? shows : shows == l->width() ? shows : 0));
        } else if (auto* b = qobject_cast<QPushButton*>(c); b && !b->text().isEmpty()) {
            QString t = b->text();
            t.remove('&');
            int widest = 0;   // a caption may stand on several lines
            for (const QString& line : t.split('\n'))
                widest = std::max(widest, b->fontMetrics().horizontalAdvance(line));
            Need(faults, c, b->text(), widest + 8 + (b->icon().isNull() ? 0 : b->iconSize().width() + 4), b->width());
        } else if (auto* b = qobject_cast<QCheckBox*>(c)) {
            Need(faults, c, b->text(), b->sizeHint().width(), b->width());
        } else if (auto* b = qobject_cast<QRadioButton*>(c)) {
            Need(faults, c, b->text(), b->sizeHint().width(), b->width());
        } else if (auto* g = qobject_cast<QGroupBox*>(c); g && !g->title().isEmpty()) {
            Need(faults, c, g->title(), g->fontMetrics().horizontalAdvance(g->title()) + 20, g->width());
        } else if (auto* p = qobject_cast<QProgressBar*>(c); p && p->isTextVisible()) {
            Need(faults, c, p->text(), p->fontMetrics().horizontalAdvance(p->text()) + 8, p->width());
        } else if (auto* v = qobject_cast<QAbstractItemView*>(c)) {
            CheckView(faults, v);
        }
    }
    return faults;
}

void ExpectTextsFit(QWidget* w, const std::string& name)
{
    for (const auto& f : TextFaults(w))
        ADD_FAILURE() << name << ": " << f;
}

void ExpectButtonsOnOneLine(QWidget* w, const std::string& name)
{
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->isVisibleTo(w) && b->text().contains('\n'))
            ADD_FAILURE() << name << ": " << Name(b, b->text()) << " stands on more than one line";
}
}
