/*
 * Tests for the plug-in loader against a registry file in a per-process temporary folder. Creating
 * a control by class id loads the registered shared object and starts its module once, and the
 * plug-in's exported counters show how often it started and exited. The fixture points the
 * registry's default path at that file before each test and clears it afterwards, so
 * Loader::instance() sees only the entries the test wrote. Failure cases check that each problem
 * comes back as a status, a CreateProblem, a message and a log line.
 */
#include "log_capture.h"
#include "sample_control.h"

#include <component/loader.h>
#include <component/registry.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name carries the process id, so separate runs of the binary use different
        // files.
        m_dir = fs::temp_directory_path() / ("comploader-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        m_file = (m_dir / "components.ini").string();
        // Removing the file makes each test start with no registered classes.
        fs::remove(m_file);
        comp::Registry::setDefaultPath(m_file);
    }
    void TearDown() override
    {
        // Clearing the override returns defaultPath to its environment and program-folder rules
        // for later tests.
        comp::Registry::setDefaultPath("");
        fs::remove_all(m_dir);
    }

    // Registers the sample class id and prog id against the given shared object. An ASSERT failing
    // inside this void helper ends only the helper, not the calling test.
    void registerSample(const std::string& path)
    {
        comp::ClassEntry e;
        e.clsid = *comp::Guid::fromString(sample::kClass.clsid);
        e.progId = std::string(sample::kClass.progId);
        e.path = path;
        ASSERT_TRUE(comp::Registry(m_file).writeClass(e));
    }

    fs::path m_dir;
    std::string m_file;
};

// Reads a counter exported by the test plug-in without loading it. RTLD_NOLOAD gives a handle only
// if the object is already mapped, so -1 means it is not in memory or lacks the symbol. dlclose
// drops only the reference this call took.
int pluginCounter(const char* name)
{
    void* h = dlopen(TEST_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (!h)
        return -1;
    auto fn = reinterpret_cast<int (*)()>(dlsym(h, name));
    const int v = fn ? fn() : -1;
    dlclose(h);
    return v;
}

} // namespace

TEST_F(LoaderTest, CreatesByClassIdStartingTheModuleOnceAndNeverUnloadingIt)
{
    registerSample(TEST_PLUGIN_PATH);
    auto a = comp::Loader::instance().create(sample::kClass.clsid);
    ASSERT_TRUE(a.ok()) << a.error;
    // A class id given as a string_view reaches the same plug-in. The two controls are distinct
    // objects, yet the module starts only once.
    auto b = comp::Loader::instance().create(std::string_view("{11111111-2222-3333-4444-555555555555}"));
    ASSERT_TRUE(b.ok());
    EXPECT_NE(a.control.get(), b.control.get());
    EXPECT_EQ(pluginCounter("TestPluginInits"), 1);
    // A new control arrives in its reset state and answers by id.
    EXPECT_EQ(a.control->invoke(1, comp::InvokeKind::PropertyGet).value, comp::Variant::fromI4(7));

    // Shut down with a control still alive: the module keeps its state until it is gone.
    a.control.reset();
    // shutdown refuses while b is still alive, and the module's exit hook has not run.
    EXPECT_FALSE(comp::Loader::instance().shutdown());
    EXPECT_EQ(pluginCounter("TestPluginExits"), 0);
    b.control.reset();
    // Once every control is gone shutdown succeeds and runs the exit hook once; a second shutdown
    // does not run it again.
    EXPECT_TRUE(comp::Loader::instance().shutdown());
    EXPECT_EQ(pluginCounter("TestPluginExits"), 1);
    comp::Loader::instance().shutdown();
    EXPECT_EQ(pluginCounter("TestPluginExits"), 1);
    // Still mapped, and it starts again on the next creation.
    auto c = comp::Loader::instance().create(sample::kClass.clsid);
    ASSERT_TRUE(c.ok());
    // The init counter reaching 2 shows that the module stayed mapped, because its static counters
    // kept their values across shutdown.
    EXPECT_EQ(pluginCounter("TestPluginInits"), 2);
}

TEST_F(LoaderTest, NoPluginStartsBeforeTheApplicationExists)
{
    registerSample(TEST_PLUGIN_PATH);
    // A fresh process that has no application object yet.
    const std::string command = "TALVERIN_COMPONENTS=" + m_file + " /proc/" + std::to_string(::getpid()) +
                                "/exe --create-before-application " + std::string(sample::kClass.clsid) +
                                " 2>/dev/null";
    // Runs this same test binary again through /proc/<pid>/exe, with the registry path in the
    // environment plus a flag and the class id. The test passes when that child exits with status
    // 0; its stderr is discarded.
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(LoaderTest, FailuresAreStatusesWithAnExplanationAndALogLine)
{
    LogCapture log;
    auto r = comp::Loader::instance().create("{99999999-2222-3333-4444-555555555555}");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status, comp::REGDB_E_CLASSNOTREG);
    EXPECT_NE(r.error.find("not registered"), std::string::npos);
    EXPECT_EQ(r.problem, comp::CreateProblem::NotRegistered);
    EXPECT_TRUE(log.contains("{99999999-2222-3333-4444-555555555555} is not registered"));

    // A string that does not parse as a class id fails like an unregistered class.
    r = comp::Loader::instance().create("not-a-guid");
    EXPECT_EQ(r.status, comp::REGDB_E_CLASSNOTREG);

    // registerSample rewrites the same class entry each time, so each step below replaces the
    // previous path.
    registerSample((m_dir / "missing.so").string());
    r = comp::Loader::instance().create(sample::kClass.clsid);
    EXPECT_EQ(r.status, comp::CO_E_DLLNOTFOUND);
    EXPECT_NE(r.error.find("missing.so"), std::string::npos);
    EXPECT_EQ(r.problem, comp::CreateProblem::FileMissing);
    EXPECT_EQ(r.file, (m_dir / "missing.so").string());

    // A shared object that is not a control plug-in.
    registerSample(std::string(TALVERIN_BIN_DIR) + "/libtalverin-component.so");
    r = comp::Loader::instance().create(sample::kClass.clsid);
    EXPECT_EQ(r.status, comp::CO_E_ERRORINDLL);
    EXPECT_EQ(r.problem, comp::CreateProblem::BadPlugin);

    // A plug-in asked for a class it does not provide.
    comp::ClassEntry other;
    other.clsid = *comp::Guid::fromString("{99999999-2222-3333-4444-555555555555}");
    other.path = TEST_PLUGIN_PATH;
    ASSERT_TRUE(comp::Registry(m_file).writeClass(other));
    r = comp::Loader::instance().create(other.clsid);
    EXPECT_EQ(r.status, comp::CLASS_E_CLASSNOTAVAILABLE);
    // Five failed creations have run, and each logged exactly one line.
    EXPECT_EQ(log.lines.size(), 5u);
}
