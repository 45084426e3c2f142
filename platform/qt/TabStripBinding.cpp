// The tab strip's view: a QTabBar for the row of tabs over a widget that
// draws the pane. The tabs take the model's widths and row height, so that
// the model's tab rectangles, hit test and client area fall where a person
// sees them. Clicks and keys go to the model, which decides the selection
// (BeforeClick may refuse); the bar then shows the model's selected tab.
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "qt/Bindings.h"
#include "ui/TabStrip.h"

namespace qtview::detail {

namespace {

bool Is(std::string_view a, const char* b) { return a == b; }

class StripTabBar final : public QTabBar {
  public:
    using QTabBar::QTabBar;
    std::function<QSize(int)> sizeFor;

  protected:
    QSize tabSizeHint(int index) const override {
        const QSize s = sizeFor ? sizeFor(index) : QSize();
        return s.isValid() ? s : QTabBar::tabSizeHint(index);
    }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
};

// The strip's body: the pane below the tab row, open under the selected tab.
class StripWidget final : public QWidget {
  public:
    using QWidget::QWidget;
    QTabBar* bar = nullptr;
    int rowPx = 0;

  protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionTabWidgetFrame opt;
        opt.initFrom(this);
        opt.rect = QRect(0, rowPx, width(), std::max(0, height() - rowPx));
        opt.shape = QTabBar::RoundedNorth;
        opt.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        if (bar) {
            opt.tabBarRect = bar->geometry();
            opt.tabBarSize = bar->size();
            if (bar->currentIndex() >= 0)
                opt.selectedTabRect = bar->tabRect(bar->currentIndex()).translated(bar->pos());
        }
        p.drawPrimitive(QStyle::PE_FrameTabWidget, opt);
    }
};

class TabStripBinding final : public ControlBinding {
  public:
    using ControlBinding::ControlBinding;
    ui::TabStrip& T() const { return static_cast<ui::TabStrip&>(*c_); }

    void Create(QWidget* parent) override {
        strip_ = new StripWidget(parent);
        bar_ = new StripTabBar(strip_);
        strip_->bar = bar_;
        bar_->setDrawBase(false);
        bar_->setExpanding(false);
        bar_->setElideMode(Qt::ElideRight);
        bar_->setUsesScrollButtons(true);
        bar_->sizeFor = [this](int i) { return TabSize(i); };
        strip_->setFocusProxy(bar_);
        Adopt(strip_, {bar_});
        MirrorFocusPolicy();
        // Pages (frames) lie over the client area: the strip stays beneath them.
        strip_->lower();
        connect(bar_, &QTabBar::currentChanged, this, [this](int i) { Chosen(i); });
    }

    void Apply(std::string_view name) override {
        if (!widget_) return;
        if (Is(name, "SelectedItem")) {
            if (!refreshPending_) SyncCurrent();
            return;
        }
        ControlBinding::Apply(name);
        if (name.substr(0, 4) == "Font") {
            ScheduleRefresh();  // the model's tab widths and row follow the font
        } else if (Is(name, "Width") || Is(name, "Height")) {
            LayoutBar();
        } else if (Is(name, "TabStop") || Is(name, "TabIndex")) {
            MirrorFocusPolicy();
        }
    }

    void Items() override { ScheduleRefresh(); }

  protected:
    // Clicks on a tab go to the model; a click beside the tabs raises nothing.
    bool ClickAt(QPoint pos, bool dbl) override {
        if (dbl) return true;
        const int i = bar_->tabAt(bar_->mapFrom(strip_, pos));
        if (i < 0 || i >= T().Tabs.Count()) return true;
        ui::Tab& tab = T().Tabs(i + 1);
        if (Input("TabClick", [&] { T().UserClickTab(tab); })) SyncCurrent();
        return true;
    }

    void Refresh() override {
        const int n = T().Tabs.Count();
        while (bar_->count() > n) bar_->removeTab(bar_->count() - 1);
        while (bar_->count() < n) bar_->addTab(QString());
        for (int i = 0; i < n; ++i) {
            const ui::Tab& tab = T().Tabs(i + 1);
            bar_->setTabText(i, Q(tab.Caption.Raw()));
            bar_->setTabToolTip(i, Q(tab.ToolTipText.Raw()));
        }
        LayoutBar();
        SyncCurrent();
    }

  private:
    int RowPx() const { return Px(T().TabRowTwips()); }
    static int BorderPx() { return ui::TabStrip::kBorderPixels; }

    QSize TabSize(int i) const {
        if (dead_ || !c_->IsAlive() || i < 0 || i >= T().Tabs.Count()) return {};
        return {Px(T().TabWidthTwips(T().Tabs(i + 1))), RowPx() - BorderPx()};
    }

    void LayoutBar() {
        if (!strip_) return;
        strip_->rowPx = RowPx();
        bar_->setGeometry(BorderPx(), BorderPx(), std::max(0, strip_->width() - 2 * BorderPx()),
                          std::max(0, RowPx() - BorderPx()));
        strip_->update();
    }

    void MirrorFocusPolicy() {
        if (bar_ && strip_) bar_->setFocusPolicy(strip_->focusPolicy());
    }

    // The bar shows the model's selected tab. Inside the bar's own signal the
    // change waits for the next turn of the loop.
    void SyncCurrent() {
        if (dead_ || !c_->IsAlive() || !bar_) return;
        const ui::Tab* t = T().SelectedItem.Raw().get();
        const int want = t ? t->Index() - 1 : -1;
        if (bar_->currentIndex() != want && want < bar_->count()) {
            if (inSignal_) {
                QTimer::singleShot(0, this, [this] { SyncCurrent(); });
                return;
            }
            SyncGuard guard;
            bar_->setCurrentIndex(want);
        }
        strip_->update();
    }

    // The person moved to a tab with the keys (or the wheel, or an access key).
    void Chosen(int i) {
        if (Syncing() || dead_ || !c_->IsAlive()) return;
        ++inSignal_;
        if (i >= 0 && i < T().Tabs.Count()) {
            ui::Tab& tab = T().Tabs(i + 1);
            Input("TabSelect", [&] { T().UserSelectTab(tab); });
        }
        SyncCurrent();
        --inSignal_;
    }

    StripWidget* strip_ = nullptr;
    StripTabBar* bar_ = nullptr;
    int inSignal_ = 0;
};

}  // namespace

std::unique_ptr<ControlBinding> MakeTabStripBinding(FormHost& host, ui::Control& c) {
    return std::make_unique<TabStripBinding>(host, c);
}

}  // namespace qtview::detail
