// The shared controls: the drop-target edit, the message window, the
// log's save dialog and the panel.
#include "DragEdit.h"
#include "MsgFrm.h"
#include "PellinPanel.h"
#include "logdlg.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Drops are delivered as the window system's drag manager would.
struct DropTarget : TDragEdit {
    using TDragEdit::dropEvent;
};

// Drops are ignored until DragAccept(true) turns acceptDrops on. Of three dropped URLs, only the
// first reaches OnDropFile.
TEST(DragEdit, TakesOnlyTheFirstDroppedFileOnceRegistered) {
    DropTarget edit;
    EXPECT_FALSE(edit.acceptDrops());
    edit.DragAccept(true);
    EXPECT_TRUE(edit.acceptDrops());
    QStringList dropped;
    QObject::connect(&edit, &TDragEdit::OnDropFile,
                     [&](QObject*, const QString& file) { dropped << file; });

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/a.img"), QUrl::fromLocalFile("/tmp/b.img"),
                  QUrl::fromLocalFile("/tmp/c.img")});
    // The event is built directly and handed to dropEvent, so no real drag is needed.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    edit.dropEvent(&drop);

    EXPECT_EQ(dropped, QStringList{"/tmp/a.img"});

    // A text-only drop carries no URL, so nothing is emitted and the list keeps its single entry.
    QMimeData noFile;
    noFile.setText("just text");
    QDropEvent textDrop(QPointF(5, 5), Qt::CopyAction, &noFile, Qt::LeftButton, Qt::NoModifier);
    edit.dropEvent(&textDrop);
    EXPECT_EQ(dropped.size(), 1);
}

// Height of the shown message window and the gap above its Close button.
std::pair<int, int> ShownLayout(const QString& message) {
    TMsgForm form(nullptr, message);
    // Showing the form lets its layout run, so the geometries read below are the ones on screen.
    form.show();
    // QRect::bottom is the last row inside the label, hence the +1. The gap counts the pixels
    // between the label and the top of Close.
    const int gap = form.btnClose()->y() - (form.labMsg()->geometry().bottom() + 1);
    const int height = form.height();
    form.hide();
    return {height, gap};
}

TEST(MessageWindow, GrowsWithTheMessageAndKeepsCloseUnderIt) {
    const auto [shortHeight, shortGap] = ShownLayout("One line.");
    // The three <BR> breaks make this message four lines, so the label and the window must grow.
    const auto [tallHeight, tallGap] = ShownLayout("<B>Done</B><BR>second<BR>third<BR>fourth");
    EXPECT_EQ(shortGap, 16);
    EXPECT_EQ(tallGap, 16);
    EXPECT_GT(tallHeight, shortHeight);

    TMsgForm form(nullptr, "x");
    EXPECT_EQ(form.windowTitle(), "Information");
    EXPECT_EQ(form.btnClose()->text(), "&Close");
    EXPECT_EQ(form.labMsg()->width(), 546);
}

TEST(SaveLogDialog, SystemInformationIsCheckedAtFirstAndRemembered) {
    TSaveLogDialog dialog(nullptr);
    QCheckBox* check = dialog.findChild<QCheckBox*>("SystemInfoCheckBox");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), "Include S&ystem Information");
    EXPECT_TRUE(dialog.IncludeSysInfo());
    dialog.show();
    // The box is unchecked while shown, and the dialog is then rejected and shown again. The state
    // survives in the same object, so IncludeSysInfo reports false.
    check->setChecked(false);
    dialog.reject();
    dialog.show();
    EXPECT_FALSE(dialog.IncludeSysInfo());
    dialog.reject();
    EXPECT_EQ(dialog.defaultSuffix(), "log");
}

// The colour a rendering of the panel, painted blue, shows in its middle,
// on a parent painted red.
QColor ShownColour(bool transparent) {
    // The parent fills its own background, so a see-through child shows red.
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette parentColours = parent.palette();
    parentColours.setColor(QPalette::Window, Qt::red);
    parent.setPalette(parentColours);
    parent.resize(40, 40);
    auto* panel = new TPellinPanel(&parent);
    QPalette panelColours = panel->palette();
    panelColours.setColor(QPalette::Window, Qt::blue);
    panel->setPalette(panelColours);
    panel->setGeometry(0, 0, 40, 40);
    // Setting true and then false checks that turning transparency off restores the opaque blue
    // fill.
    panel->SetTransparent(true);
    panel->SetTransparent(transparent); // and back, for an opaque one
    // grab renders the parent with its child; (20,20) is the middle of the 40 by 40 panel.
    return parent.grab().toImage().pixelColor(20, 20);
}

TEST(PellinPanel, LetsItsParentShowThroughOnlyWhenTransparent) {
    EXPECT_EQ(ShownColour(true), QColor(Qt::red));
    EXPECT_EQ(ShownColour(false), QColor(Qt::blue));
}

} // namespace
