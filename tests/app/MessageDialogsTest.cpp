// Box texts are shown as given (never read as a format), cut at their limit, and file
// dialogs start on the filter of the initial name's extension.
#include <gtest/gtest.h>

#include "app/MessageDialogs.h"
#include "foundation/StringHelper.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/MessageBox.h"
#include "support/LogCapture.h"

namespace {

using Platform::Gui::FileDialog;
using Platform::Gui::MessageBox;

// Plays the user for as long as it lives: the constructor installs answerers that record each box
// and dialog request, and the destructor replaces them with empty ones, because the lambdas hold
// this and must not outlive it.
struct Answers {
    std::vector<std::wstring> texts;
    std::vector<std::wstring> captions;
    MessageBox::Result answer = MessageBox::Result::ok;
    std::optional<std::wstring> chosen;
    FileDialog::Request request;
    Answers()
    {
        MessageBox::setAnswerer([this](const std::wstring& caption, const std::wstring& text, MessageBox::Buttons,
                                    MessageBox::Result defaultButton) {
            texts.push_back(text);
            captions.push_back(caption);
            // A preset ok means pressing Enter: a box whose default button is cancel then gives
            // cancel. Another preset is returned unchanged.
            return answer == MessageBox::Result::ok && defaultButton == MessageBox::Result::cancel
                ? MessageBox::Result::cancel
                : answer;
        });
        FileDialog::setAnswerer([this](const FileDialog::Request& r) {
            request = r;
            // Read at call time, so a test can change the outcome between two dialogs; an empty
            // optional stands for a cancelled dialog.
            return chosen;
        });
    }
    ~Answers()
    {
        MessageBox::setAnswerer({});
        FileDialog::setAnswerer({});
    }
};

TEST(MessageDialogs, AnErrorTextIsShownAndLoggedAsItStands)
{
    Answers answers;
    TestSupport::LogCapture log;
    // Used as a format, this text would make %s, %n and %d reach for arguments that were not
    // passed.
    Dialog::showError(std::wstring(L"cannot read C:\\%s%n%d.vtp2"));
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], L"cannot read C:\\%s%n%d.vtp2");
    EXPECT_EQ(answers.captions[0], L"Vetrel Lumeda2");
    EXPECT_TRUE(log.contains("ERROR", "show error dialog.\ncannot read C:\\%s%n%d.vtp2"));
}

TEST(MessageDialogs, LongTextsAreCutAtTheLimit)
{
    Answers answers;
    Dialog::showError(std::wstring(2000, L'x'));
    EXPECT_EQ(answers.texts.at(0).size(), 1023u);
    EXPECT_EQ(Dialog::formatMessage(L"%ls", std::wstring(2000, L'y').c_str()).size(), 1023u);
    // Only the first argument is a format, so the %s inside the inserted name survives.
    EXPECT_EQ(Dialog::formatMessage(L"%d files in %ls", 3, L"a%sb"), L"3 files in a%sb");
}

TEST(MessageDialogs, TheExceptionBoxAddsItsSentenceAndCaption)
{
    Answers answers;
    Dialog::showException(std::runtime_error("broken"));
    EXPECT_EQ(answers.texts.at(0), std::wstring(L"broken") + Dialog::exceptionTail);
    EXPECT_EQ(answers.captions.at(0), Dialog::exceptionCaption());
    // Searching backwards from position 0 can match only there, which makes this a prefix check.
    EXPECT_EQ(Dialog::exceptionCaption().rfind(L"Vetrel Lumeda2 [", 0), 0u);
}

TEST(MessageDialogs, ConfirmWithCancelAsDefaultAnswersCancelOnEnter)
{
    Answers answers;
    // The flag picks the default button: with false it is cancel, so the preset ok comes back as
    // cancel.
    EXPECT_FALSE(Dialog::showConfirm(L"sure?", false));
    EXPECT_TRUE(Dialog::showConfirm(L"sure?", true));
}

TEST(MessageDialogs, TheDialogStartsOnTheFilterOfTheExtension)
{
    struct Case {
        const wchar_t* path;
        // 0 means no filter matched, as for .avi or a dot in a folder name; .VTP2 gives 1, so case
        // is ignored. Index 0 still yields the extension vtp2.
        size_t index;
        const wchar_t* extension;
    } cases[] = {
        { L"/a/clip.VTP2", 1, L"vtp2" },
        { L"/a/clip", 0, L"vtp2" },
        { L"/a.b/clip", 0, L"vtp2" },
        { L"/a/clip.avi", 0, L"vtp2" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.path));
        EXPECT_EQ(Dialog::getFilterIndex(c.path, Dialog::projectFilters()), c.index);
        EXPECT_EQ(Dialog::getFilterExtension(Dialog::projectFilters(), c.index), c.extension);
    }
}

TEST(MessageDialogs, ACancelledDialogKeepsThePath)
{
    Answers answers;
    std::wstring path = L"/a/clip.vtp2";
    EXPECT_FALSE(Dialog::showOpenFileDialog(path, Dialog::projectFilters()));
    EXPECT_EQ(path, L"/a/clip.vtp2");
    // getFilterIndex gives 1 for this extension while the request carries 0, so the two numbers
    // are not interchangeable.
    EXPECT_EQ(answers.request.filterIndex, 0u);
    EXPECT_EQ(answers.request.defaultSuffix, L"vtp2");
    answers.chosen = L"/b/new.vtp2";
    EXPECT_TRUE(Dialog::showSaveFileDialog(path, Dialog::projectFilters(), L"", true, true));
    EXPECT_EQ(path, L"/b/new.vtp2");
    // The second dialog overwrote the recorded request, so these flags belong to the save dialog.
    EXPECT_TRUE(answers.request.save);
    EXPECT_TRUE(answers.request.confirmOverwrite);
}

} // namespace
