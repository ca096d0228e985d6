/*
 * Checks the text an Exception carries and the single line it leaves in the log. Tests put a
 * LogCapture in place, build the exception through a constructor or one of the from functions, and
 * compare what() with its sections in order: message, [Note], [Place], [Plugin]. The log line
 * holds the same facts in one row, so the two forms have to change together.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>

#include "foundation/Exception.h"
#include "support/LogCapture.h"

using System::Exception;

TEST(Exception, NoteAndPlaceLayout)
{
    TestSupport::LogCapture log;
    Exception e("System::File::open", "failed to open file.", "a.txt");
    EXPECT_STREQ(e.what(), "failed to open file.\n\n[Note]\na.txt\n\n[Place]\nSystem::File::open()");
    // Stops the test if nothing was logged, as the next lines index element 0.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].type, "ERROR");
    EXPECT_EQ(log.lines()[0].function, "Exception");
    EXPECT_EQ(log.lines()[0].text, "failed to open file. in System::File::open() [a.txt]");
}

TEST(Exception, NullNoteHasNoNoteSection)
{
    TestSupport::LogCapture log;
    // With a null note both traces of it vanish: the [Note] section here and the bracketed suffix
    // in the log line.
    Exception e("X::y", "ini file parameter undefined.", nullptr);
    EXPECT_STREQ(e.what(), "ini file parameter undefined.\n\n[Place]\nX::y()");
    EXPECT_EQ(log.lines().at(0).text, "ini file parameter undefined. in X::y()");
}

TEST(Exception, FormattedNoteTakesDataAsArgument)
{
    TestSupport::LogCapture log;
    // The percent sign inside the argument must come out as text; a second formatting pass would
    // read "%s" as a directive.
    Exception e("X::y", "bad value.", L"%ls:%d", L"100%s", 3);
    EXPECT_STREQ(e.what(), "bad value.\n\n[Note]\n100%s:3\n\n[Place]\nX::y()");
}

TEST(Exception, ResultCodesFromErrno)
{
    struct Case {
        int code;
        uint32_t hr;
    };
    // A positive code keeps its low 16 bits below 0x8007: ENOENT is 2 and gives 0x80070002,
    // 0x12345 gives 0x80072345. Zero and negative codes pass through unchanged.
    for (Case c : { Case { ENOENT, 0x80070002u }, Case { 0, 0u }, Case { -5, static_cast<uint32_t>(-5) },
             Case { 0x12345, 0x80072345u } })
        EXPECT_EQ(Exception::toResultCode(c.code), c.hr) << c.code;
}

TEST(Exception, FromLastErrorAfterFailedOpen)
{
    TestSupport::LogCapture log;
    // Nothing may come between this failing call and fromLastError, which reads the errno it left;
    // hence the capture is set up earlier.
    ASSERT_EQ(open("/nonexistent-vetrel2/file", O_RDONLY), -1);
    Exception e = Exception::fromLastError("open", "System::File::open");
    std::string text = e.what();
    EXPECT_EQ(text,
        "open() failed.\n\n[Note]\nHRESULT: 0x80070002\nNo such file or directory\n\n[Place]\nSystem::File::open()");
    EXPECT_EQ(log.lines().at(0).text,
        "open() failed in System::File::open() [No such file or directory] (HRESULT: 0x80070002)");
}

TEST(Exception, UnknownResultCodeHasUnknownText)
{
    TestSupport::LogCapture log;
    // A code without a known text still shows its number, so the reader can look it up.
    Exception e = Exception::fromHResult("Call", "P", 0x887A0005u);
    EXPECT_NE(std::string(e.what()).find("HRESULT: 0x887A0005\nunknown error"), std::string::npos);
    EXPECT_NE(log.lines().at(0).text.find("[unknown error]"), std::string::npos);
}

TEST(Exception, SuccessCodeHasSuccessText)
{
    TestSupport::LogCapture log;
    Exception e = Exception::fromErrno("Call", "P", 0);
    EXPECT_NE(std::string(e.what()).find("HRESULT: 0x00000000\nSuccess"), std::string::npos);
}

TEST(Exception, FromErrorCodes)
{
    TestSupport::LogCapture log;
    Exception e = Exception::fromError("System::DataBuffer::allocMemory", System::ErrorCode::outOfMemory);
    EXPECT_STREQ(e.what(), "Cannot allocate memory\n\n[Place]\nSystem::DataBuffer::allocMemory()");
    EXPECT_EQ(log.lines().at(0).text, "Cannot allocate memory in System::DataBuffer::allocMemory()");
}

TEST(Exception, LongTextIsCutAt1023)
{
    TestSupport::LogCapture log;
    std::string note(2000, 'n');
    // "m" and the note heading take 10 characters, so 1013 of the 2000 fit and [Place] is cut off
    // entirely.
    Exception e("P", "m", note.c_str());
    EXPECT_EQ(std::string(e.what()).size(), 1023u);
    EXPECT_EQ(std::string(e.what()).find("[Place]"), std::string::npos);
}

TEST(Exception, StructuredFaultOutsideModulesIsUnknown)
{
    TestSupport::LogCapture log;
    System::StructuredExceptionInfo info;
    // No module is mapped at so low an address. Signal number 11 reappears below as Code
    // 0x0000000B.
    Exception::captureStructured(reinterpret_cast<void*>(0x10), 11, info);
    EXPECT_STREQ(info.module, "unknown");
    Exception e = Exception::fromStructured("(void (*)())proc", "Plugin::call", info, L"sample.vti2");
    std::string text = e.what();
    EXPECT_NE(text.find("(void (*)())proc() structured exception\n\n[Note]\nCode: 0x0000000B"), std::string::npos);
    EXPECT_NE(text.find("Module: unknown\n\n[Place]\nPlugin::call()\n\n[Plugin]\nsample.vti2"), std::string::npos);
}

TEST(Exception, StructuredFaultInsideModuleNamesIt)
{
    TestSupport::LogCapture log;
    System::StructuredExceptionInfo info;
    Exception::captureStructured(reinterpret_cast<void*>(&strlen), 11, info);
    std::string module = info.module;
    EXPECT_NE(module, "unknown");
    // Only the file name of the module is kept, without its folder.
    EXPECT_EQ(module.find('/'), std::string::npos);
}

TEST(Exception, CaughtAsStdException)
{
    TestSupport::LogCapture log;
    try {
        throw Exception("P", "boom");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "boom\n\n[Place]\nP()");
    }
}
