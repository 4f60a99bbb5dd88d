#include "TUiUtilU.h"

#include <QFontMetrics>

#include "TDialogServiceU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TPlxFormU.h"
#include "VaruU.h"

#include <QApplication>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QBitmap>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QEventLoop>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QProgressBar>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace plxui {
namespace {
// Quits a modal loop once its window is hidden, closed or destroyed.
class THideWatch : public QObject {
public:
    THideWatch(QWidget* w, QEventLoop* loop) : m_W(w), m_Loop(loop) { w->installEventFilter(this); }
    ~THideWatch() override
    {
        if (m_W)
            m_W->removeEventFilter(this);
    }
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_W && (e->type() == QEvent::Hide || e->type() == QEvent::Close) && !m_W->isVisible())
            m_Loop->quit();
        return false;
    }
private:
    QPointer<QWidget> m_W;
    QEventLoop* m_Loop;
};
}

std::string LangText(const char* key)
{
    if (!g_Language || !key || !*key)
        return std::string();
    static std::once_flag once;
    static std::unordered_map<std::string, std::string TLanguage::*> index;
    std::call_once(once, [] {
        for (const auto& t : TLanguage::Texts())
            if (t.Name)
                index.emplace(t.Name, t.Member);
    });
    auto it = index.find(key);
    return it == index.end() ? std::string() : g_Language->*(it->second);
}

QWidget* FormOf(TWndId id)
{
    return qobject_cast<QWidget*>(plxwnd::Get(id));
}

bool ShowForm(TWndId id)
{
    QWidget* w = FormOf(id);
    if (!w)
        return false;
    if (w->isMinimized())
        w->showNormal();
    else
        w->show();
    w->raise();
    w->activateWindow();
    return true;
}

bool MoveToForm(QWidget* from, TWndId id)
{
    if (!ShowForm(id))
        return false;
    from->close();
    return true;
}

bool ShowFormModal(TWndId id)
{
    QWidget* w = FormOf(id);
    if (!w)
        return false;
    ShowModal(w);
    return true;
}

void ShowModal(QWidget* w)
{
    if (!w)
        return;
    QPointer<QWidget> guard(w);
    // The window the operator worked in is active again once this one is
    // done: the window manager may hand the focus to another window, or to
    // none, when a window closes.
    QPointer<QWidget> before = QApplication::activeWindow();
    Qt::WindowModality old = w->windowModality();
    if (!w->isVisible())
        w->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    THideWatch watch(w, &loop);
    w->show();
    w->raise();
    w->activateWindow();
    if (w->isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (guard)
        guard->setWindowModality(old);
    if (before && before != w && before->isVisible() && !QApplication::activeModalWidget())
        before->activateWindow();
}

bool IsActiveForm(TWndId id)
{
    QWidget* w = FormOf(id);
    return w && w->isVisible() && QApplication::activeWindow() == w;
}

void CentreOnScreen(QWidget* w)
{
    // Centred now and again each time it is shown, with its size then.
    TPlxForm::SetCentred(w);
}

void FitColumns(QTableView* v, const std::vector<int>& minWidths, int elastic)
{
    if (!v || !v->model())
        return;
    QHeaderView* h = v->horizontalHeader();
    const int n = h->count();
    std::vector<int> need(size_t(n), 0);
    std::vector<int> design(size_t(n), 0);
    int total = 0, shown = 0, totalDesign = 0;
    for (int c = 0; c < n; ++c) {
        if (h->isSectionHidden(c))
            continue;
        int w = h->isVisible() ? h->sectionSizeHint(c) : 0;
        w = std::max(w, static_cast<QAbstractItemView*>(v)->sizeHintForColumn(c));
        w = std::max(w, h->minimumSectionSize());
        need[size_t(c)] = w;
        design[size_t(c)] = size_t(c) < minWidths.size() ? std::max(w, minWidths[size_t(c)]) : w;
        total += w;
        totalDesign += design[size_t(c)];
        ++shown;
    }
    if (shown == 0)
        return;
    const int room = v->viewport()->width() > 0 ? v->viewport()->width() : v->width();
    if (elastic >= 0 && elastic < n && !h->isSectionHidden(elastic) && totalDesign > room) {
        // The others as their texts need; the elastic column the rest.
        const int least = std::max(h->minimumSectionSize(), h->isVisible() ? h->sectionSizeHint(elastic) : 0);
        int others = 0;
        for (int c = 0; c < n; ++c)
            if (c != elastic && !h->isSectionHidden(c))
                others += need[size_t(c)];
        // Where that leaves the elastic column less than its header, the
        // widest of the others give up room, none below its own header, so
        // that every column still shows.
        auto floorOf = [&](int c) {
            return std::max(h->minimumSectionSize(), h->isVisible() ? h->sectionSizeHint(c) : 0);
        };
        for (int over = others + least - room; over > 0;) {
            int widest = -1, next = 0;
            for (int c = 0; c < n; ++c) {
                if (c == elastic || h->isSectionHidden(c) || need[size_t(c)] <= floorOf(c))
                    continue;
                if (widest < 0 || need[size_t(c)] > need[size_t(widest)]) {
                    if (widest >= 0)
                        next = std::max(next, need[size_t(widest)]);
                    widest = c;
                } else {
                    next = std::max(next, need[size_t(c)]);
                }
            }
            if (widest < 0)
                break;   // every other column at its header: the list scrolls
            int& w = need[size_t(widest)];
            const int to = std::max({floorOf(widest), std::min(next, w - 1), w - over});
            over -= w - to;
            others -= w - to;
            w = to;
        }
        for (int c = 0; c < n; ++c)
            if (c != elastic && !h->isSectionHidden(c))
                v->setColumnWidth(c, need[size_t(c)]);
        v->setColumnWidth(elastic, std::max(least, room - others));
        return;
    }
    // The design widths while they leave every column in view; otherwise
    // what the texts need, so that the list does not have to scroll.
    if (totalDesign <= room || total > room) {
        need = design;
        total = totalDesign;
    }
    // The room left over goes to the columns in view: to all of them, or,
    // when the list has to scroll sideways, to those that show whole from
    // its left edge, so that the first column out of view starts at the
    // edge instead of being cut by it.
    int inView = shown;
    int extra = total < room ? room - total : 0;
    if (total > room) {
        int used = 0;
        inView = 0;
        for (int i = 0; i < n; ++i) {
            const int c = h->logicalIndex(i);
            if (h->isSectionHidden(c))
                continue;
            if (used + need[size_t(c)] > room)
                break;
            used += need[size_t(c)];
            ++inView;
        }
        extra = room - used;
    }
    int given = 0;
    for (int i = 0, k = 0; i < n; ++i) {
        const int c = h->logicalIndex(i);
        if (h->isSectionHidden(c))
            continue;
        ++k;
        // The last column in view takes what the even shares leave over.
        const int share = k > inView ? 0 : k == inView ? extra - given : extra / inView;
        given += share;
        if (h->sectionResizeMode(c) != QHeaderView::Stretch)
            v->setColumnWidth(c, need[size_t(c)] + share);
    }
}

void FitColumnsSoon(QTableView* v, const std::vector<int>& minWidths, bool& pending, int elastic)
{
    if (!v || pending)
        return;
    pending = true;
    // The view is the timer's context: no fit runs once the view is gone.
    QTimer::singleShot(0, v, [v, &minWidths, &pending, elastic] {
        pending = false;
        FitColumns(v, minWidths, elastic);
    });
}

void SetElidedText(QLabel* l, const QString& text)
{
    if (!l)
        return;
    const int room = l->contentsRect().width() - 2 * l->margin();
    l->setText(l->fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, room)));
    l->setToolTip(l->text() == text ? QString() : text);
}

void SetFittedText(QLabel* l, const QString& text, int points, int minPoints)
{
    if (!l)
        return;
    QFont f = l->font();
    f.setPointSize(points);
    // A few pixels to spare, so that a text never touches the label's edges.
    const int room = l->contentsRect().width() - 2 * l->margin() - 6;
    while (f.pointSize() > minPoints && QFontMetrics(f).horizontalAdvance(text) > room)
        f.setPointSize(f.pointSize() - 1);
    l->setFont(f);
    SetElidedText(l, text);
}

namespace {
// Qt's catalogue translates the file types of its file dialog (the type
// column's "Folder", "Drive", "%1 File") under the dialog's context, while
// Qt asks for them under the icon provider's: this translator answers the
// provider's questions from the dialog's translations.
class TFileTypeTexts : public QTranslator {
public:
    TFileTypeTexts(const QTranslator* qt, QObject* parent) : QTranslator(parent), m_Qt(qt) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        if (!m_Qt || !context || std::strcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        return m_Qt->translate("QFileDialog", source, disambiguation, n);
    }

private:
    QPointer<const QTranslator> m_Qt;
};
}

bool UseInterfaceLanguage(const std::string& languageFile)
{
    const bool chinese = languageFile == "Chinese";
    const QLocale locale = chinese ? QLocale(QLocale::Chinese, QLocale::China)
                                   : QLocale(QLocale::English, QLocale::UnitedStates);
    QLocale::setDefault(locale);
    // At most one translator of Qt's catalogue (and its file-type
    // supplement), owned by the application.
    static QPointer<QTranslator> installed;
    static QPointer<QTranslator> fileTypes;
    if (!chinese) {
        for (QPointer<QTranslator>* t : {&fileTypes, &installed})
            if (*t) {
                QCoreApplication::removeTranslator(*t);
                delete t->data();
            }
        return true;
    }
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (installed)
        return true;
    auto* t = new QTranslator(app);
    if (!t->load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    installed = t;
    // Installed later, so asked first.
    fileTypes = new TFileTypeTexts(t, app);
    QCoreApplication::installTranslator(fileTypes);
    return true;
}

std::vector<QRect> ControlPlaces(QWidget* window)
{
    std::vector<QRect> places;
    if (!window || !window->isVisible())
        return places;
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* c : all) {
        const bool control = qobject_cast<QAbstractButton*>(c) || qobject_cast<QComboBox*>(c)
                             || qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractSpinBox*>(c)
                             || qobject_cast<QAbstractSlider*>(c) || qobject_cast<QAbstractItemView*>(c)
                             || qobject_cast<QTabBar*>(c) || qobject_cast<QProgressBar*>(c);
        if (!control || !c->isVisible())
            continue;
        const QRect seen = c->visibleRegion().boundingRect();
        if (!seen.isEmpty())
            places.emplace_back(c->mapToGlobal(seen.topLeft()), seen.size());
    }
    if (auto* bar = window->findChild<QMenuBar*>(); bar && bar->isVisible())
        for (QAction* a : bar->actions()) {
            const QRect entry = bar->actionGeometry(a);
            if (!entry.isEmpty())
                places.emplace_back(bar->mapToGlobal(entry.topLeft()), entry.size());
        }
    return places;
}

void InstallDialogs()
{
    plxmsg::InstallWidgetDialogs();
    plxmsg::SetFontDialogTexts({LangOr(&TLanguage::FRM_FieldArrange_text60, "字体颜色"),
                                LangOr(&TLanguage::FRM_FieldArrangeNew_Text3, "选择颜色"),
                                LangOr(&TLanguage::FRM_FieldArrangeNew_Text3, "选择颜色")});
}

namespace {
// Scales a label's picture to the label's size, keeping its proportions.
class TProportionalPicture : public QObject {
public:
    TProportionalPicture(QLabel* l, const QPixmap& picture) : QObject(l), m_Label(l), m_Picture(picture)
    {
        l->installEventFilter(this);
        Scale();
    }
    void Set(const QPixmap& picture)
    {
        m_Picture = picture;
        Scale();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_Label && e->type() == QEvent::Resize)
            Scale();
        return false;
    }

private:
    void Scale()
    {
        const QSize room = m_Label->contentsRect().size();
        if (m_Picture.isNull() || room.isEmpty()) {
            m_Label->setPixmap(m_Picture);
            return;
        }
        m_Label->setPixmap(m_Picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    QLabel* m_Label;
    QPixmap m_Picture;
};
}

void ShowPictureInProportion(QLabel* l, const QPixmap& picture)
{
    l->setScaledContents(false);
    l->setAlignment(Qt::AlignCenter);
    // The label's minimum size must not follow the scaled picture, or the
    // label could only grow.
    l->setMinimumSize(1, 1);
    for (QObject* c : l->children())
        if (auto* keeper = dynamic_cast<TProportionalPicture*>(c)) {
            keeper->Set(picture);
            return;
        }
    new TProportionalPicture(l, picture);
}

QPixmap LoadPicture(const std::string& path, bool transparent)
{
    if (path.empty())
        return QPixmap();
    QImageReader reader(QString::fromStdString(path));
    reader.setDecideFormatFromContent(true);
    QImage img = reader.read();
    if (img.isNull())
        return QPixmap();
    if (transparent) {
        QColor key = img.pixelColor(0, img.height() - 1);
        img = img.convertToFormat(QImage::Format_ARGB32);
        const QRgb k = key.rgb() & 0xFFFFFF;
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((line[x] & 0xFFFFFF) == k)
                    line[x] = 0;
        }
    }
    return QPixmap::fromImage(img);
}
}

namespace plxui {
void FitComboEntries(QComboBox* c)
{
    if (!c || c->count() == 0)
        return;
    c->ensurePolished();
    QString widest;
    for (int i = 0; i < c->count(); ++i)
        if (c->fontMetrics().horizontalAdvance(c->itemText(i)) > c->fontMetrics().horizontalAdvance(widest))
            widest = c->itemText(i);
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    // The field keeps a few pixels round its text.
    FitText(c, widest, field.width() - 4);
}

void SetFittedText(QLabel* l, const QString& text, const QFont& base)
{
    if (!l)
        return;
    l->setText(text);
    l->setFont(base);
    QString widest;
    const QFontMetrics fm(base);
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (fm.horizontalAdvance(line) > fm.horizontalAdvance(widest))
            widest = line;
    FitText(l, widest, l->width());
}

void FitText(QWidget* w, const QString& text, int room)
{
    if (!w || text.isEmpty() || room <= 0)
        return;
    w->ensurePolished();
    QFont f = w->font();
    const int start = f.pointSize();
    if (start <= 0)
        return;
    int size = start;
    while (size > 7) {
        f.setPointSize(size);
        if (QFontMetrics(f).horizontalAdvance(text) <= room)
            break;
        --size;
    }
    if (size == start)
        return;
    if (!w->styleSheet().isEmpty())
        w->setStyleSheet(w->styleSheet() +
                         QString("\n%1 { font-size: %2pt; }").arg(w->metaObject()->className()).arg(size));
    else {
        f.setPointSize(size);
        w->setFont(f);
    }
}
}
