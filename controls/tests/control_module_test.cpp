// The module skeleton on its own: start and end with the extras, the registering flag, the
// live-object count, the factory and the registration result codes.
#include <skeleton/ControlModule.h>
#include <skeleton/SkeletonControl.h>

#include <component/registry.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using comp::MemberKind;
using T = comp::VarType;

// Dispatch ids 1 to 3 are properties of three different kinds and id 4 is a method taking one I4;
// the last test invokes id 4 to see that the skeleton answers E_NOTIMPL.
constexpr comp::MemberInfo kMembers[] = {
    {1, "Size", MemberKind::Property, T::I4},
    {2, "Caption", MemberKind::Property, T::BStr},
    {3, "Shown", MemberKind::Property, T::Bool},
    {4, "Go", MemberKind::Method, T::I4, {T::I4}},
};

// Listed as Caption (2), then Size (1), then Shown (3), which is not dispatch order; the save test
// expects the bag in this listed order. Shown has false in the second field and, per the last
// test, is neither saved nor reset, while its default 1 reads back as Bool true.
constexpr ctl::PropertySpec kProps[] = {
    {2, true, 0, "none"},
    {1, true, 12},
    {3, false, 1},
};

// Every field but the class id is fixed, so the good and bad modules differ only in whether that
// id parses.
comp::ClassInfo makeInfo(std::string_view clsid)
{
    return {"TEST",
            clsid,
            "Test.TestCtrl.1",
            "TEST Control",
            "{00000000-0000-0000-0000-0000000000A1}",
            "TESTLib",
            "TEST.hlp",
            "TEST",
            "{00000000-0000-0000-0000-0000000000A2}",
            "_DTEST",
            "{00000000-0000-0000-0000-0000000000A3}",
            "_DTESTEvents",
            comp::kRegInsertable | comp::kRegApartment,
            0x20191,
            "Edit,Properties",
            5,
            kMembers,
            {}};
}

const comp::ClassInfo kGood = makeInfo("{00000000-0000-0000-0000-0000000000A0}");
// Not a braced class id, so registerServer fails at the class step, after the type library step.
const comp::ClassInfo kBadClass = makeInfo("not a class id");

class TestModule : public ctl::ControlModule {
public:
    // The factory builds each control from the module's own classInfo and kProps, so the factory
    // test gets a SkeletonControl for kGood.
    explicit TestModule(const comp::ClassInfo& info = kGood)
        : ControlModule(info, [](ControlModule& m) { return new ctl::SkeletonControl(m, m.classInfo(), kProps); })
    {
    }
    // Exposes the protected setter so the tests can pick the flags per module.
    void flags(bool onRegister, bool onUnregister) { setRegisteringFlags(onRegister, onUnregister); }

    // initInstance returns this value; setting it false makes moduleInit answer E_FAIL.
    bool extrasMake = true;
    int inits = 0;
    int exits = 0;

protected:
    // Counts every call; the first test shows that a second moduleInit on a started module does
    // not reach here.
    bool initInstance() override
    {
        ++inits;
        return extrasMake;
    }
    // Counted so the tests can check that exit runs once, also after a failed start, and is
    // skipped while registering.
    void exitInstance() override { ++exits; }
};

} // namespace

TEST(ControlModuleTest, StartsOnceEndsOnceAndAFailedExtraFailsTheStart)
{
    TestModule m;
    EXPECT_EQ(m.moduleInit(), comp::S_OK);
    // A repeated start still answers S_OK but leaves inits at 1.
    EXPECT_EQ(m.moduleInit(), comp::S_OK);
    EXPECT_EQ(m.inits, 1);
    m.moduleExit();
    m.moduleExit();
    EXPECT_EQ(m.exits, 1);

    TestModule failing;
    failing.extrasMake = false;
    EXPECT_EQ(failing.moduleInit(), comp::E_FAIL);
    EXPECT_FALSE(failing.started());
    EXPECT_EQ(failing.exits, 1); // what was made is undone
    // The failed start already ran exitInstance, so a later moduleExit does not run it a second
    // time.
    failing.moduleExit();
    EXPECT_EQ(failing.exits, 1);
}

TEST(ControlModuleTest, RegisteringSkipsTheModulesOwnCleanUp)
{
    // A directory per process id, so parallel test runs write separate registry files.
    const auto dir = std::filesystem::temp_directory_path() / ("ctlmod-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Registration writes go to this file; the path is cleared before the directory is removed.
    comp::Registry::setDefaultPath((dir / "components.ini").string());

    TestModule both;
    // With both flags set, unregisterServer leaves registering() true, and moduleExit then skips
    // exitInstance, so exits stays 0.
    both.flags(true, true);
    ASSERT_EQ(both.moduleInit(), comp::S_OK);
    EXPECT_EQ(both.unregisterServer(), comp::S_OK);
    EXPECT_TRUE(both.registering());
    both.moduleExit();
    EXPECT_EQ(both.exits, 0);

    TestModule onlyRegister;
    // Only the register flag: unregistering leaves registering() false and registering sets it.
    onlyRegister.flags(true, false);
    ASSERT_EQ(onlyRegister.moduleInit(), comp::S_OK);
    EXPECT_EQ(onlyRegister.unregisterServer(), comp::S_OK);
    EXPECT_FALSE(onlyRegister.registering());
    EXPECT_EQ(onlyRegister.registerServer(), comp::S_OK);
    EXPECT_TRUE(onlyRegister.registering());

    // A class step that fails after the type library was written answers SELFREG_E_CLASS.
    TestModule bad(kBadClass);
    // Compared as unsigned so the expected code can be written as a plain hex literal.
    EXPECT_EQ(static_cast<std::uint32_t>(bad.registerServer()), 0x80040201u);

    comp::Registry::setDefaultPath("");
    std::filesystem::remove_all(dir);
}

TEST(ControlModuleTest, TheFactoryServesOnlyItsClassAndCountsLiveControls)
{
    TestModule m;
    comp::ClassFactory* f = nullptr;
    const auto other = comp::Guid::fromString("{00000000-0000-0000-0000-0000000000FF}");
    // A class id other than the module's is refused, and the out pointer stays null.
    EXPECT_EQ(m.getClassObject(&*other, &f), comp::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(f, nullptr);
    // A null class id is refused the same way.
    EXPECT_EQ(m.getClassObject(nullptr, &f), comp::CLASS_E_CLASSNOTAVAILABLE);
    const auto own = comp::Guid::fromString(kGood.clsid);
    ASSERT_EQ(m.getClassObject(&*own, &f), comp::S_OK);

    // No controls exist yet, so unloading is allowed.
    EXPECT_EQ(m.canUnloadNow(), comp::S_OK);
    comp::Control* a = nullptr;
    comp::Control* b = nullptr;
    ASSERT_EQ(f->createInstance(&a), comp::S_OK);
    ASSERT_EQ(f->createInstance(&b), comp::S_OK);
    // Each createInstance adds one live object; deleting both brings canUnloadNow back to S_OK.
    EXPECT_EQ(m.objectCount(), 2);
    EXPECT_EQ(m.canUnloadNow(), comp::S_FALSE);
    delete a;
    delete b;
    EXPECT_EQ(m.canUnloadNow(), comp::S_OK);
    // A null out pointer is rejected with E_POINTER.
    EXPECT_EQ(f->createInstance(nullptr), comp::E_POINTER);
}

TEST(ControlModuleTest, SkeletonPropertiesPersistInTheirOwnOrderAndMethodsAreNotImplemented)
{
    TestModule m;
    // Built directly, not through the factory, over the same module and property specs.
    ctl::SkeletonControl c(m, kGood, kProps);
    EXPECT_EQ(c.property(1), comp::Variant::fromI4(12));
    EXPECT_EQ(c.property(3), comp::Variant::fromBool(true));
    EXPECT_EQ(c.invoke(4, comp::InvokeKind::Method, {comp::Variant::fromI4(1)}).status, comp::E_NOTIMPL);

    // Size and Shown are both changed before saving, so the reset below shows which of them return
    // to their defaults.
    ASSERT_TRUE(c.invoke(1, comp::InvokeKind::PropertyPut, {comp::Variant::fromI4(40)}).ok());
    ASSERT_TRUE(c.invoke(3, comp::InvokeKind::PropertyPut, {comp::Variant::fromBool(false)}).ok());
    comp::PropertyBag bag;
    ASSERT_EQ(c.saveProperties(bag), comp::S_OK);
    // The version, then the persisted ones in the listed order; the unpersisted one is not saved.
    ASSERT_EQ(bag.entries().size(), 3u);
    // Entry 0 is the version, so the persisted names start at index 1.
    EXPECT_EQ(bag.entries()[1].first, "Caption");
    EXPECT_EQ(bag.entries()[2].first, "Size");

    // Restores persisted properties to their defaults: Size goes from 40 back to 12 and Caption to
    // "none".
    c.resetState();
    EXPECT_EQ(c.property(1), comp::Variant::fromI4(12));
    EXPECT_EQ(c.property(2), comp::Variant::fromString("none"));
    EXPECT_EQ(c.property(3), comp::Variant::fromBool(false)); // not persisted: a reset leaves it
}
