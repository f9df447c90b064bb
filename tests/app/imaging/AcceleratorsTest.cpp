// Every accelerator a window offers works: each control with a caption has
// a letter of its own among the controls shown with it. A shared letter
// only moves the focus between its owners, so the keyboard reaches neither.
// Covers the main window's pages, the search window, the add dialog and the
// update windows.
#include "CloneWindowFixture.h"

#include "CheckUpdateFrm.h"
#include "DownloadFrm.h"
#include "NewVersionFrm.h"
#include "SearchFrm.h"
#include "SelDriveFrm.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QUrl>

namespace {

// The letter after a single "&", lower-cased; none when the text has no
// accelerator.
QChar AcceleratorOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] != '&')
            return text[i + 1].toLower();
        ++i; // "&&" is a literal ampersand
    }
    return {};
}

bool HasLetters(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

struct Accelerators {
    QMap<QChar, QStringList> owners; // letter: the controls that have it
    QStringList without;             // captioned controls that have none
};

// Buttons and check boxes, and labels that lead to a control, shown now
// in `window`.
Accelerators ShownAccelerators(const QWidget& window) {
    Accelerators found;
    auto note = [&](const QWidget& control, const QString& text) {
        const QChar letter = AcceleratorOf(text);
        if (!letter.isNull())
            found.owners[letter] << control.objectName();
        else if (HasLetters(text))
            found.without << control.objectName() + " \"" + text + "\"";
    };
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&window))
            note(*button, button->text());
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisibleTo(&window) && label->buddy())
            note(*label, label->text());
    return found;
}

void ExpectEveryCaptionItsOwnLetter(const QWidget& window, const std::string& where) {
    const Accelerators found = ShownAccelerators(window);
    EXPECT_FALSE(found.owners.isEmpty()) << where;
    for (auto owner = found.owners.cbegin(); owner != found.owners.cend(); ++owner)
        EXPECT_EQ(owner.value().size(), 1)
            << where << ": Alt+" << QString(owner.key()).toStdString() << " on "
            << owner.value().join(", ").toStdString();
    EXPECT_TRUE(found.without.isEmpty())
        << where << ": no letter on " << found.without.join(", ").toStdString();
}

TEST_F(CloneWindow, EveryPagesAcceleratorsAreUnique) {
    for (const char* page : {"btnRepairTab", "btnBatchRepairTab", "btnRestoreTab", "btnOptionsTab",
                             "btnAdvOptionsSubTab", "btnAboutTab"}) {
        Click(page);
        ExpectEveryCaptionItsOwnLetter(*form, page);
    }
}

// The search window in both selection modes, with its advanced options
// shown and every group ticked, as a user may leave it.
TEST_F(CloneWindow, SearchWindowsAcceleratorsAreUnique) {
    form->CreateSearchForm();
    TSearchForm& search = *form->SearchForm();
    search.btnAdvOptionsClick();
    for (QGroupBox* group : search.findChildren<QGroupBox*>())
        group->setChecked(true);
    for (const bool multi : {false, true}) {
        search.SetMultiSelect(multi);
        ExpectEveryCaptionItsOwnLetter(search,
                                       multi ? "search, several files" : "search, one file");
    }
}

TEST_F(CloneWindow, AddDialogsAcceleratorsAreUnique) {
    TSelDriveForm dialog(form.get(), nullptr);
    ExpectEveryCaptionItsOwnLetter(dialog, "add dialog");
}

// Made, never shown: showing starts their network work.
TEST_F(CloneWindow, UpdateWindowsAcceleratorsAreUnique) {
    TCheckUpdateForm check(form.get(), messages, QUrl("https://127.0.0.1:9/none"));
    ExpectEveryCaptionItsOwnLetter(check, "update check");
    TNewVersionForm newVersion(form.get(), "2,0,0,0");
    ExpectEveryCaptionItsOwnLetter(newVersion, "new version");
    QBuffer file;
    TDownloadForm download(form.get(), messages, QUrl("https://127.0.0.1:9/none"), file, 1000);
    ExpectEveryCaptionItsOwnLetter(download, "download");
}

} // namespace
