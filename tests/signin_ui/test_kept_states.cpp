// Key and remote sign-in while the project file refuses the task's state (as
// a full disk or a pulled drive would): the run starts and ends all the
// same, the operator is warned once in the window's language, the file keeps
// what it had, and once the file can be written the retry tick stores the
// ended state; leaving the project tries once more.
#include "SignControlFixture.h"

#include "ProjectFileFixture.h"
#include "TKeptStatesU.h"

#include <algorithm>
#include <cstdlib>

namespace signctl {
namespace {
struct TKind {
    const char* Name;
    const char* Task;
    const char* Table;   // the task table and its state column
    const char* State;
    const char* Id;
};
const TKind kKinds[] = {
    {"key", "T1", "F06", "F003", "F001"},
    {"remote", "R1", "Q16", "Q003", "Q001"},
};

class KeptStates : public TSignControlTest {
protected:
    std::string Stored(const TKind& k)
    {
        return Rows(std::string("select ") + k.State + " as s from " + k.Table + " where " + k.Id + " = '" + k.Task +
                    "'")
            .at(0)
            .at("s");
    }
    void Refuse(const TKind& k)
    {
        plxtest::ExecSql(m_ProjectFile, std::string("create trigger refuse before update of ") + k.State + " on " +
                                            k.Table + " begin select raise(abort, 'full'); end");
    }
    void Allow() { plxtest::ExecSql(m_ProjectFile, "drop trigger refuse"); }
    long Warnings()
    {
        const std::string text = g_Language->FRM_SignControl_text23;
        return std::count_if(m_Boxes.Boxes.begin(), m_Boxes.Boxes.end(), [&](const plxmsg::TBox& b) {
            return b.Text == text && b.Kind == plxmsg::TKind::Warning;
        });
    }
    bool Running(const TKind& k)
    {
        std::string id;
        if (std::string(k.Name) == "key")
            return TaskState(k.Task) == 2;
        return g_SignByMemOpt->RunningTaskId(id) > 0 && id == k.Task;
    }
    // The store's own retry on this thread: it waits for a step's write
    // under way, so what that step did is settled when it returns.
    int RetryNow(const TKind& k)
    {
        return std::string(k.Name) == "key" ? g_SignBySeatOpt->WriteKeptStates()
                                            : g_SignByMemOpt->WriteUnsavedStates();
    }

    void RunRefusedThenWritten()
    {
        ASSERT_FALSE(g_Language->FRM_SignControl_text23.empty());
        for (const TKind& k : kKinds) {
            SCOPED_TRACE(k.Name);
            m_Boxes.Boxes.clear();
            ASSERT_EQ(Stored(k), "1");
            Refuse(k);
            if (std::string(k.Name) == "key")
                StartKey(k.Task);
            else
                StartRemote(k.Task);
            ASSERT_TRUE(Until([&] { return Running(k) && Warnings() == 1; })) << Warnings() << " warnings";
            EXPECT_TRUE(W()->m_KeptRetry.Running());
            EXPECT_EQ(Stored(k), "1") << "nothing stored that the file refused";

            ASSERT_EQ(std::string(k.Name) == "key" ? W()->EndKeySign() : W()->EndRemoteSign(), 1);
            ASSERT_TRUE(Until([&] { return !Running(k); }));
            EXPECT_EQ(RetryNow(k), -1) << "refused again";
            QCoreApplication::processEvents();
            EXPECT_EQ(Warnings(), 1) << "told once until a write succeeds";
            EXPECT_EQ(Stored(k), "1");

            Allow();
            EXPECT_TRUE(W()->m_KeptRetry.Tick());
            ASSERT_TRUE(Until([&] { return Stored(k) == "3"; })) << Stored(k);
            EXPECT_FALSE(W()->m_KeptRetry.Tick()) << "nothing left to write";
            EXPECT_FALSE(W()->m_KeptRetry.Running());
            EXPECT_EQ(Warnings(), 1);
        }
    }
};

class KeptStatesEnglish : public KeptStates {
protected:
    std::string Language() const override { return "English"; }
};
}

TEST_F(KeptStates, StatesTheFileRefusesAreKeptToldOnceAndWrittenByTheRetry)
{
    RunRefusedThenWritten();
}

TEST_F(KeptStatesEnglish, StatesTheFileRefusesAreKeptToldOnceAndWrittenByTheRetryInEnglish)
{
    RunRefusedThenWritten();
}

// The file refuses the end until the project is left: leaving it writes the
// kept state, so the task does not run again when the project is opened.
TEST_F(KeptStates, LeavingTheProjectWritesTheKeptStatesOnceMore)
{
    for (const TKind& k : kKinds) {
        SCOPED_TRACE(k.Name);
        if (std::string(k.Name) == "key")
            StartKey(k.Task);
        else
            StartRemote(k.Task);
        Refuse(k);
        ASSERT_EQ(std::string(k.Name) == "key" ? W()->EndKeySign() : W()->EndRemoteSign(), 1);
        ASSERT_TRUE(Until([&] { return !Running(k); }));
        ASSERT_EQ(RetryNow(k), -1);
        ASSERT_EQ(Stored(k), "2");
        Allow();
        plxsign::ForgetProject();
        EXPECT_EQ(Stored(k), "3");
        EXPECT_EQ(RetryNow(k), 0) << "nothing kept for the next project";
    }
}
}

namespace signctl {
// The file made immutable from before End until after it (as a pulled drive
// or a full disk would), with no door sign-in waiting: the end is kept and
// written once the file can be written again. Needs a file system and
// rights that let the test mark the file immutable.
TEST_F(KeptStates, AnEndAnImmutableFileRefusedIsWrittenOnceTheFileIsWritable)
{
    const std::string lock = "chattr +i '" + m_ProjectFile + "' 2>/dev/null";
    const std::string unlock = "chattr -i '" + m_ProjectFile + "' 2>/dev/null";
    for (const TKind& k : kKinds) {
        SCOPED_TRACE(k.Name);
        m_Boxes.Boxes.clear();
        if (std::string(k.Name) == "key")
            StartKey(k.Task);
        else
            StartRemote(k.Task);
        ASSERT_TRUE(Until([&] { return Running(k); }));
        if (std::system(lock.c_str()) != 0)
            GTEST_SKIP() << "the file cannot be made immutable here";
        const bool ended = (std::string(k.Name) == "key" ? W()->EndKeySign() : W()->EndRemoteSign()) == 1;
        const bool stopped = ended && Until([&] { return !Running(k); });
        const int again = RetryNow(k);
        const bool warned = Until([&] { return Warnings() == 1; });
        std::system(unlock.c_str());
        ASSERT_TRUE(stopped);
        EXPECT_EQ(again, -1) << "the immutable file took the write";
        EXPECT_TRUE(warned);
        EXPECT_TRUE(W()->m_KeptRetry.Tick());
        EXPECT_TRUE(Until([&] { return Stored(k) == "3"; })) << Stored(k);
    }
}
}
