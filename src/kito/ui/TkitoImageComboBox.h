#pragma once
// A combo whose items show a picture of an image list beside (or instead of) their text;
// OnGetImageIndex picks the picture of each item (-1 for none).
#include "kito/ui/TkitoOwnerDrawComboBox.h"

#include <QList>
#include <QPixmap>
#include <functional>

namespace kito {

enum class TkitoImageDrawType { dtLeft, dtRight, dtNoText };

class TkitoImageComboBox : public TkitoOwnerDrawComboBox {
    Q_OBJECT
public:
    explicit TkitoImageComboBox(QWidget* parent = nullptr);

    const QList<QPixmap>& Images() const { return m_images; }
    void SetImages(const QList<QPixmap>& images);
    TkitoImageDrawType DrawType() const { return m_drawType; }
    void SetDrawType(TkitoImageDrawType type);
    int GetItemHeight() const override;
    int GetImageIndex(int itemIndex) const;

    std::function<void(TkitoImageComboBox* sender, int itemIndex, int& imageIndex)> OnGetImageIndex;

protected:
    // The closed box shows the chosen item's picture as the list does.
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QPixmap> m_images;
    TkitoImageDrawType m_drawType = TkitoImageDrawType::dtLeft;
};

} // namespace kito
