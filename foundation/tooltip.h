// A balloon tooltip that a window creates when it loads, sets up with its
// size and timing, recolours and retitles, and destroys when it closes.
// Controls are registered with AddControl; until one is, no tip shows.
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>

class QLabel;

namespace kordavin {

class clsToolTipDeluxe : public QObject {
    Q_OBJECT
public:
    // Window style bits of the tip window, as the balloon tooltips have them.
    static constexpr std::uint32_t kStylePopupNoPrefix = 0x80000002u;
    static constexpr std::uint32_t kStyleAlwaysTip = 0x80000003u;
    static constexpr std::uint32_t kStyleBalloon = 0x40u;
    static constexpr int kMaxTime = 32767;

    clsToolTipDeluxe();
    ~clsToolTipDeluxe() override;

    // Maximum width of a tip in pixels; 300 from the start.
    void setMaxWidth(int lMaxWidth);
    int MaxWidth() const { return maxWidth_; }
    // How long a tip stays (ms), clamped to 0..32767.
    void setVisibleTime(int lTime);
    int VisibleTime() const { return visibleTime_; }
    // How long the mouse must rest before a tip shows (ms), clamped to 0..32767.
    void setDelayTime(int lTime);
    int DelayTime() const { return delayTime_; }
    // Colours as 0xBBGGRR values (convert a system colour with OleColorToRgb first).
    void setToolTipTextColor(std::uint32_t lColor);
    void setToolTipBackColor(std::uint32_t lColor);
    QColor ToolTipTextColor() const { return text_; }
    QColor ToolTipBackColor() const { return back_; }
    // Nothing given changes nothing.
    void setFont(const std::optional<QFont>& objFont);
    QFont Font() const { return font_; }

    // Creates the tip window for the parent window.
    void Create(QWidget* hwndParent, bool bAlwaysTip, bool bBalloonTip);
    void Destroy();
    bool isCreated() const { return !tip_.isNull(); }
    std::uint32_t windowStyle() const { return style_; }

    // Registers a control: resting the mouse on it shows strCaption.
    void AddControl(QWidget* objControl, const QString& strCaption, bool bCenterToolTip = false);
    int toolCount() const { return int(tools_.size()); }

    void SetToolTipTitle(const QString& strTitle, int iTitleIcon);
    QString title() const { return title_; }
    int titleIcon() const { return titleIcon_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void applyLook();

    QPointer<QWidget> parent_;
    QPointer<QLabel> tip_;
    std::uint32_t style_ = 0;
    int maxWidth_ = 300;
    int visibleTime_ = 5000;
    int delayTime_ = 500;
    QColor text_{Qt::black};
    QColor back_{0xFF, 0xFF, 0xE1};
    QFont font_;
    QString title_;
    int titleIcon_ = 0;
    struct Tool {
        QString caption;
        bool center = false;
    };
    QHash<QWidget*, Tool> tools_;
    QPointer<QWidget> pending_;
    int delayTimer_ = 0;
    int hideTimer_ = 0;

protected:
    void timerEvent(QTimerEvent* e) override;
};

}  // namespace kordavin
