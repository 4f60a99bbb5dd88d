#include "TUiUtilU.h"

#include <QFontMetrics>

#include "TLanguageU.h"
#include "VaruU.h"

#include <QApplication>
#include <QBitmap>
#include <QEventLoop>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <cstring>
#include <mutex>
#include <unordered_map>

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
}

bool IsActiveForm(TWndId id)
{
    QWidget* w = FormOf(id);
    return w && w->isVisible() && QApplication::activeWindow() == w;
}

void CentreOnScreen(QWidget* w)
{
    if (!w)
        return;
    QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    QRect area = s->availableGeometry();
    QSize size = w->frameGeometry().size();
    w->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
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
