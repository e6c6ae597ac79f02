/*
 * Tests the interning registries for plain names and qualified names. Each text maps to one
 * object, every request and allocation is counted, and token requests record their locations. A
 * qualified name is split at runs of colons into components that link back to it. The registries
 * are shared by the whole test run, so tests use texts of their own and compare counter deltas
 * taken with Now. The later tests cover run states and model windows that discard names made
 * inside them, and threads that intern and look up while the tables grow.
 */
#include "base/Name.h"
#include "base/RunState.h"
#include "base/ThreadPool.h"
#include "scanner/Token.h"

#include "../Captured.h"

#include <gtest/gtest.h>

#include <string>
#include <set>
#include <thread>
#include <vector>

namespace {

// The registries belong to the run of the test: tests compare counters
// before and after.
struct Counts {
    // Snapshot of a registry's request and allocation counters at one moment.
    int32_t requests, allocations;
};

// Reads the counters of the registry that NameBase<T> shares, for Name or QualName.
template <class T>
Counts Now()
{
    return {NameBase<T>::Registry().GetRequests(), NameBase<T>::Registry().GetAllocations()};
}

// Copies the registry's C strings into std::string values so that gtest can compare and print
// whole lists.
std::vector<std::string> Texts(Array<char const*, char const* const&> const& texts)
{
    std::vector<std::string> out;
    for (int i = 0; i < texts.GetCount(); ++i)
        out.push_back(texts[i]);
    return out;
}

TEST(Name, InterningCountsAndCase)
{
    Counts before = Now<Name>();
    Name* first = Name::GetName("NameTestFoo");
    Name* second = NameBase<Name>::GetName("NameTestFoo", nullptr);
    EXPECT_EQ(first, second);
    Counts after = Now<Name>();
    // Both calls count as requests, but only the first allocates, because the second finds the
    // name the first made.
    EXPECT_EQ(before.requests + 2, after.requests);
    EXPECT_EQ(before.allocations + 1, after.allocations);

    // Interning is case-sensitive: the lower-case text is a different object, even though both
    // share the same lower-case form.
    Name* lower = Name::GetName("nametestfoo");
    EXPECT_NE(first, lower);
    EXPECT_STREQ("NameTestFoo", first->c_str());
    EXPECT_STREQ("nametestfoo", first->GetLowerText());
    EXPECT_STREQ("nametestfoo", lower->GetLowerText());
    // c_str returns the very buffer held by GetText and makes no copy.
    EXPECT_EQ(first->GetText().GetBuffer(), first->c_str());
    EXPECT_EQ(first, NameBase<Name>::Registry().Find("NameTestFoo")->GetValue());

    // The empty text is interned like any other and gives the same object each time.
    Name* empty = Name::GetName("");
    EXPECT_STREQ("", empty->c_str());
    EXPECT_EQ(empty, Name::GetName(""));
}

TEST(Name, RecordsLocationOfEveryTokenRequest)
{
    Lex::Token token(Lex::TOK_ID, Lex::Token::identifier_id, "NameTestLoc");
    token.location = Lex::Location(Lex::Filename("a.h"), 12);

    Name* name = Name::GetName("NameTestLoc");
    EXPECT_EQ(0, name->GetLocations().GetCount());
    Name::GetName("NameTestLoc", &token);
    Name::GetName("NameTestLoc", &token);
    Name::GetName("NameTestLoc");
    ASSERT_EQ(2, name->GetLocations().GetCount());
    // Index 1 is the second token request, whose location was set from the token's file and line.
    EXPECT_EQ(12, name->GetLocations()[1].line());
    EXPECT_STREQ("a.h", name->GetLocations()[1].filename().name());
}

// Asked for again through its token's text or its components, a name is the
// one the asking run holds, in a later run as well, and every request counts.
TEST(Name, NamesAskedForAgainAreTheAskingRunsOwn)
{
    Lex::Token token(Lex::TOK_ID, Lex::Token::identifier_id, "NameTestAgain");
    char const* text = token.text->text;
    // Runs the same checks inside each of three fresh run states. This shows that a repeated
    // request, whether through the token or through the components, still returns the name the
    // current run holds and still adds exactly one request.
    auto ask = [&] {
        Name* name = Name::GetName(text, &token);
        Counts names = Now<Name>();
        EXPECT_EQ(name, Name::GetName(text, &token));
        EXPECT_EQ(names.requests + 1, Now<Name>().requests);
        EXPECT_EQ(name, NameBase<Name>::Registry().Find("NameTestAgain")->GetValue());

        Array<Name*, Name* const&> parts;
        parts.Add(name);
        parts.Add(Name::GetName("NameTestInner"));
        QualName* qualName = QualName::GetName(parts);
        Counts quals = Now<QualName>();
        EXPECT_EQ(qualName, QualName::GetName(parts));
        EXPECT_EQ(quals.requests + 1, Now<QualName>().requests);
        // Find takes the full text, including the leading "::".
        EXPECT_EQ(qualName, QualName::Find("::NameTestAgain::NameTestInner"));
    };
    for (int round = 0; round < 3; ++round) {
        RunState run;
        RunState::Scope scope(run);
        ask();
    }
}

TEST(QualName, ComponentsGiveTextAndBackLinks)
{
    Name* a = Name::GetName("QnA");
    Name* b = Name::GetName("QnB");
    Array<Name*, Name* const&> components;
    components.Add(a);
    components.Add(b);

    QualName* q = QualName::GetName(components);
    // The text is each component prefixed with "::".
    EXPECT_STREQ("::QnA::QnB", q->c_str());
    ASSERT_EQ(2, q->GetComponentCount());
    EXPECT_EQ(a, q->GetComponents()[0]);
    EXPECT_EQ(b, q->GetLastComponent());
    EXPECT_EQ(q, QualName::GetName(components));
    // Each component links back to the one qualified name made from it. A repeated GetName adds no
    // second link.
    EXPECT_EQ(1, a->GetQualNameCount());
    EXPECT_EQ(1, b->GetQualNameCount());

    Counts names = Now<Name>();
    Counts quals = Now<QualName>();
    // Parsing the text costs one Name request per component (2) and one QualName request, but no
    // allocation, because every part already exists.
    EXPECT_EQ(q, QualName::GetName("QnA::QnB"));
    EXPECT_EQ(names.requests + 2, Now<Name>().requests);
    EXPECT_EQ(names.allocations, Now<Name>().allocations);
    EXPECT_EQ(quals.requests + 1, Now<QualName>().requests);
    EXPECT_EQ(quals.allocations, Now<QualName>().allocations);
    EXPECT_EQ(1, a->GetQualNameCount());
    // Building from text records no locations.
    EXPECT_EQ(0, q->GetLocations().GetCount());
}

TEST(QualName, TextsSplitAtRunsOfColons)
{
    QualName* q = QualName::GetName("QsA::QsB");
    // Leading, trailing and repeated colons are all separators, so each of these spellings gives
    // the same object as "QsA::QsB".
    for (char const* text : {"::QsA::QsB", "QsA:QsB", ":QsA:::QsB:"})
        EXPECT_EQ(q, QualName::GetName(text)) << text;
    EXPECT_STREQ("::QsA::QsB", q->c_str());
    EXPECT_EQ(2, q->GetComponentCount());

    QualName* empty = QualName::GetName("");
    EXPECT_STREQ("", empty->c_str());
    EXPECT_EQ(0, empty->GetComponentCount());
    EXPECT_EQ(nullptr, empty->GetLastComponent());
    // Null, the empty string and a text of only colons all give the one empty qualified name,
    // which has no components.
    EXPECT_EQ(empty, QualName::GetName(static_cast<char const*>(nullptr)));
    EXPECT_EQ(empty, QualName::GetName("::"));
}

TEST(QualName, ScopeName)
{
    struct Case { char const* text; char const* scope; };
    Case const cases[] = {
        {"::ScA::ScB::ScC", "::ScA::ScB"},
        {"::ScA::ScB", "::ScA"},
        {"::ScA", "::"},
        {"", "::"},
    };
    // The scope of a top-level name, and of the empty name, is "::". Otherwise the scope is the
    // text up to the last component.
    for (Case const& c : cases)
        EXPECT_STREQ(c.scope, QualName::GetName(c.text)->GetScopeName()) << c.text;
}

TEST(Name, QualNamesInRegistrationOrderBehindExistingEntries)
{
    // The repeated request for "GqA::GqB" must not list it twice.
    QualName::GetName("GqA::GqB");
    QualName::GetName("GqB");
    QualName::GetName("GqA::GqB");
    Array<char const*, char const* const&> texts;
    texts.Add("kept");
    Name::GetName("GqB")->GetQualNames(texts);
    // GetQualNames appends after what the array already holds, here "kept", and lists a
    // component's qualified names in the order they were made.
    EXPECT_EQ((std::vector<std::string>{"kept", "::GqA::GqB", "::GqB"}), Texts(texts));
}

// The qualified names made in a window go with it, whichever thread made
// them and whether the registry was read meanwhile. Those made before stay
// found, past the gaps the others left, and listed with their components in
// order; a name asked for again is made anew, also where a thread's cache
// held it.
TEST(QualName, NamesMadeInAWindowGoWithIt)
{
    RunState run;
    RunState::Scope scope(run);
    NameMap<QualName>& registry = QualName::Registry();
    auto text = [](char const* prefix, size_t i) { return prefix + std::to_string(i); };
    QualName* kept = QualName::GetName("WnA::WnKept");
    std::vector<QualName*> before;
    for (size_t i = 0; i < 3000; ++i)
        before.push_back(QualName::GetName(text("WnB::K", i).c_str()));
    {
        // Names made while the window is open belong to it: the one made on this thread and the
        // 3000 made through the thread pool.
        RunState::ModelWindow window(run);
        QualName::GetName("WnA::WnGone");
        ThreadPool::ForEach(1500, [&](size_t i) { QualName::GetName(text("WnB::G", i).c_str()); });
        ASSERT_NE(nullptr, QualName::Find("::WnA::WnGone"));
        ThreadPool::ForEach(1500, [&](size_t i) { QualName::GetName(text("WnB::H", i).c_str()); });
        // A name made before the window is returned as is and is not made again inside it.
        EXPECT_EQ(kept, QualName::GetName("WnA::WnKept"));
    }
    // Allocation count after the window has closed. The re-requests below must leave it unchanged.
    int32_t const allocations = registry.GetAllocations();
    EXPECT_EQ(nullptr, QualName::Find("::WnA::WnGone"));
    EXPECT_EQ(nullptr, QualName::Find("::WnB::G7"));
    EXPECT_EQ(nullptr, QualName::Find("::WnB::H7"));
    EXPECT_EQ(kept, QualName::GetName("WnA::WnKept"));
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(before[i], QualName::GetName(text("WnB::K", i).c_str()));
    EXPECT_EQ(allocations, registry.GetAllocations());
    Array<char const*, char const* const&> texts;
    Name::GetName("WnB")->GetQualNames(texts);
    // Only the 3000 "K" names made before the window remain listed under WnB. The G and H names
    // went with the window, and K2999 is still last.
    EXPECT_EQ(3000, texts.GetCount());
    EXPECT_STREQ("::WnB::K2999", texts[2999]);

    // A name discarded with the window is allocated anew, once, and is then listed after WnKept
    // under WnA.
    QualName::GetName("WnA::WnGone");
    EXPECT_EQ(allocations + 1, registry.GetAllocations());
    texts.RemoveAll();
    Name::GetName("WnA")->GetQualNames(texts);
    EXPECT_EQ((std::vector<std::string>{"::WnA::WnKept", "::WnA::WnGone"}), Texts(texts));
}

// The tables outgrown go; every object is still found, and interning goes on.
TEST(NameMap, ObjectsStayFoundWhenTheOutgrownTablesGo)
{
    NameMap<Name> registry;
    std::vector<Name*> made;
    for (int i = 0; i < 5000; ++i)
        made.push_back(registry.Intern(("n" + std::to_string(i)).c_str()));
    // Each batch of 5000 makes the tables grow, and ReleaseOldTables drops the outgrown ones.
    // Every earlier object must still come back for its text.
    registry.ReleaseOldTables();
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(made[i], registry.Intern(("n" + std::to_string(i)).c_str()));
    for (int i = 5000; i < 10000; ++i)
        made.push_back(registry.Intern(("n" + std::to_string(i)).c_str()));
    registry.ReleaseOldTables();
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(made[i], registry.Intern(("n" + std::to_string(i)).c_str()));
    // Only the first Intern of each of the 10000 texts allocated. Every later Intern found the
    // existing object.
    EXPECT_EQ(10000, registry.GetAllocations());
}

TEST(NameMap, StatisticsLine)
{
    NameMap<Name> registry;
    testutil::Captured captured;
    registry.PrintDebugInfo();
    // An empty registry prints zeros for requests, allocations and size.
    EXPECT_EQ("namerequests: 0 / allocs: 0 (0kB)\n", captured.All());

    // Size estimate per entry: text, lower-case text and key, 11, and 8 per
    // recorded location.
    int32_t before = NameBase<Name>::Registry().GetMemSize();
    Lex::Token token(Lex::TOK_ID, Lex::Token::identifier_id, "StatName");
    Name::GetName("StatName", &token);
    // For "StatName" that is 3 × 8 bytes of text, 11, and 8 for the one location recorded from the
    // token.
    EXPECT_EQ(before + 3 * 8 + 11 + 8, NameBase<Name>::Registry().GetMemSize());
}

// The run's helper threads parse side by side: every text still gives one
// object, every request is counted, every token's location is recorded and
// every qualified name is listed once with each of its components.
TEST(Name, ThreadsInterningTheSameTextsShareTheirObjects)
{
    constexpr int threads = 4, rounds = 200;
    Counts names = Now<Name>(), quals = Now<QualName>();
    Lex::Token token(Lex::TOK_ID, Lex::Token::identifier_id, "MtShared");
    token.location = Lex::Location(Lex::Filename("mt.h"), 3);
    std::vector<std::vector<QualName*>> seen(threads);
    RunState& run = RunState::Current();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            // The second argument joins the thread to the shared run as one of its helpers. Every
            // thread works on the same run object.
            RunState::Scope scope(run, true);
            for (int i = 0; i < rounds; ++i) {
                Name::GetName("MtShared", &token);
                std::string own = "MtName" + std::to_string(i);
                seen[t].push_back(QualName::GetName(("MtScope::" + own).c_str()));
            }
        });
    for (std::thread& worker : workers)
        worker.join();

    // Every thread must get the same qualified-name object for each round, not one of its own.
    for (int t = 1; t < threads; ++t)
        EXPECT_EQ(seen[0], seen[t]);
    // 4 threads × 200 rounds of token requests give 800 recorded locations.
    EXPECT_EQ(threads * rounds, static_cast<int>(Name::GetName("MtShared")->GetLocations().GetCount()));
    Counts afterNames = Now<Name>(), afterQuals = Now<QualName>();
    // Per round: the shared name and the two components of the qualified one.
    EXPECT_EQ(names.requests + threads * rounds * 3 + 1, afterNames.requests);
    // New names: MtShared, MtScope and the 200 MtName texts. Threads asking for the same text
    // share one allocation.
    EXPECT_EQ(names.allocations + 2 + rounds, afterNames.allocations);
    EXPECT_EQ(quals.requests + threads * rounds, afterQuals.requests);
    // Each qualified name once, and their scope ::MtScope once for all.
    EXPECT_EQ(quals.allocations + rounds + 1, afterQuals.allocations);
    Array<char const*, char const* const&> texts;
    Name::GetName("MtScope")->GetQualNames(texts);
    // The scope's list holds each of the 200 qualified names once, however many threads asked.
    EXPECT_EQ(rounds, texts.GetCount());
    texts.RemoveAll();
    Name::GetName("MtName7")->GetQualNames(texts);
    EXPECT_EQ((std::vector<std::string>{"::MtScope::MtName7"}), Texts(texts));
}

// Look-ups take no lock while other threads add names and the tables grow
// under them: each text still gives one object, the same on every thread.
TEST(Name, ThreadsFindEveryNameWhileTheTablesGrow)
{
    constexpr int threads = 4, texts = 20000;
    std::vector<std::vector<Name*>> seen(threads, std::vector<Name*>(texts));
    RunState& run = RunState::Current();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            RunState::Scope scope(run, true);
            // Each thread walks the texts from another start, twice.
            for (int round = 0; round < 2; ++round)
                for (int k = 0; k < texts; ++k) {
                    // Thread t starts at t × 5000, so the threads begin at 0, 5000, 10000 and
                    // 15000 and then meet each other's texts.
                    int i = (k + t * texts / threads) % texts;
                    Name* name = Name::GetName(("MtGrow" + std::to_string(i)).c_str());
                    if (round == 1 && seen[t][i] != name)
                        seen[t][i] = nullptr;
                    else if (round == 0)
                        seen[t][i] = name;
                }
        });
    for (std::thread& worker : workers)
        worker.join();
    std::set<Name*> distinct;
    for (int i = 0; i < texts; ++i) {
        ASSERT_NE(nullptr, seen[0][i]) << i;
        ASSERT_EQ("MtGrow" + std::to_string(i), seen[0][i]->c_str());
        for (int t = 1; t < threads; ++t)
            ASSERT_EQ(seen[0][i], seen[t][i]) << i;
        distinct.insert(seen[0][i]);
    }
    // 20000 distinct objects, one per text.
    EXPECT_EQ(static_cast<size_t>(texts), distinct.size());
}

} // namespace
