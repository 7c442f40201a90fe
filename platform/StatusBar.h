#pragma once

#include <QWidget>
#include <string>
#include <vector>

// A status bar of fixed-width panels. The last panel takes whatever width is left. A panel
// too narrow for its text in the bar's font is shown wider, and the panel with the most
// room to spare gives up the difference, so that no text is cut off. Panel texts are
// Windows-1251, as the program composes them. The joined texts are also the
// widget's accessible description, so tools that read the accessibility tree see them.
class TStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);

    struct Panel {
        std::string Text;
        int Width = 50;
    };

    void SetPanels(std::vector<Panel> panels);
    int PanelCount() const { return int(panels_.size()); }
    const std::string& PanelText(int index) const { return panels_.at(size_t(index)).Text; }
    // The width the program set; ShownWidth is the width drawn, as widened to fit the text.
    int PanelWidth(int index) const { return panels_.at(size_t(index)).Width; }
    int ShownWidth(int index) const { return shownWidths().at(size_t(index)); }
    void SetPanelText(int index, const std::string& text);
    void SetPanelWidth(int index, int width);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateAccessibleText();
    std::vector<int> shownWidths() const;
    // The width a panel's text needs, measured once per text and font.
    int neededWidth(std::size_t index) const;

    std::vector<Panel> panels_;
    mutable std::vector<int> needed_; // -1 where not measured yet
};
