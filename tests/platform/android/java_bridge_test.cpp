#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/android/JavaClass.h"
#include "platform/android/JavaException.h"
#include "platform/android/JavaVm.h"

namespace platform {
namespace {

// Expects `call` to raise a JavaException of `javaClass` and returns its text.
template <class F>
std::string JavaErrorOf(F&& call, const std::string& javaClass) {
  // Other exception types are not caught here. If nothing is thrown, the failure is recorded
  // without ending the test and an empty string comes back, so callers can still search the text.
  // The text has the form "java.lang.RuntimeException: disk full", with the part after the colon
  // coming from Detail.
  try {
    call();
  } catch (const JavaException& error) {
    EXPECT_EQ(error.JavaClassName(), javaClass) << error.what();
    EXPECT_EQ(std::string(error.what()), javaClass + ": " + error.Detail());
    return error.what();
  }
  ADD_FAILURE() << "no " << javaClass;
  return {};
}

TEST(JavaType, DescriptorsReadAndWriteBack) {
  // The samples cover an empty parameter list, class names, primitives in a row, string arrays and
  // a nested class with a dollar sign. Writing a parsed signature back must give the same text.
  for (const char* descriptor : {"()V", "(Landroid/app/Activity;)V", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                                 "(ZIJFD)I", "([Ljava/lang/String;)[Ljava/lang/String;",
                                 "(Landroid/media/AudioManager$OnAudioFocusChangeListener;II)I"}) {
    EXPECT_EQ(JavaSignature::Parse(descriptor).Descriptor(), descriptor);
  }
  const JavaSignature focus = JavaSignature::Parse("(Landroid/media/AudioManager$OnAudioFocusChangeListener;II)I");
  ASSERT_EQ(focus.params.size(), 3u);
  // Parsing turns the slashes of a class name into dots and leaves the dollar sign of a nested
  // class alone.
  EXPECT_EQ(focus.params[0], JavaType::Object("android.media.AudioManager$OnAudioFocusChangeListener"));
  EXPECT_EQ(focus.result.kind, JavaKind::Int);
  // A string has a kind of its own and is not treated as a general object.
  EXPECT_EQ(JavaType::Parse("Ljava/lang/String;").kind, JavaKind::String);
}

TEST(JavaType, MalformedDescriptorsAreRefused) {
  // The samples include missing parentheses, void as a parameter, a missing result, an empty or
  // unended class name, text after the result and an unknown letter. An int array is refused as
  // well, although string arrays are accepted.
  for (const char* descriptor : {"", "V", "(V)V", "(I", "(I)", "(L;)V", "(Ljava/lang/String)V", "([I)V", "(I)VV", "(Q)V"}) {
    EXPECT_THROW(JavaSignature::Parse(descriptor), std::invalid_argument) << descriptor;
  }
}

TEST(JavaValue, FitsOnlyWhereJavaWouldAcceptIt) {
  JavaVm vm;
  // The second argument lists the supertypes, which is why an activity fits test.Context below but
  // not test.Other.
  vm.Register(std::make_shared<JavaClassDef>("test.Activity", std::vector<std::string>{"test.Context"}));
  const JavaObject activity = vm.NewObject("test.Activity");
  // A proxy fits the interface it is created for, and not Runnable.
  auto proxy = std::make_shared<JavaProxy>("test.Listener");

  struct Case {
    JavaValue value;
    const char* type;
    bool fits;
  };
  // Primitives must match exactly: 1 does not fit a long and 1.0 does not fit a float, although
  // Java itself would widen an int to a long. Null fits the reference types but not an int. A
  // string also passes as CharSequence or Object, and an array of strings is not a string.
  const Case cases[] = {
      {true, "Z", true},
      {1, "Z", false},
      {1, "I", true},
      {1, "J", false},
      {1L, "J", true},
      {1.0f, "F", true},
      {1.0, "F", false},
      {"text", "Ljava/lang/String;", true},
      {"text", "Ljava/lang/CharSequence;", true},
      {"text", "Ljava/lang/Object;", true},
      {"text", "Ltest/Context;", false},
      {nullptr, "Ljava/lang/String;", true},
      {nullptr, "Ltest/Context;", true},
      {nullptr, "I", false},
      {std::vector<std::string>{"a"}, "[Ljava/lang/String;", true},
      {std::vector<std::string>{"a"}, "Ljava/lang/String;", false},
      {activity, "Ltest/Activity;", true},
      {activity, "Ltest/Context;", true},
      {activity, "Ljava/lang/Object;", true},
      {activity, "Ltest/Other;", false},
      {activity, "Ljava/lang/String;", false},
      {JavaRunnable([] {}), "Ljava/lang/Runnable;", true},
      {JavaRunnable([] {}), "Ltest/Listener;", false},
      {proxy, "Ltest/Listener;", true},
      {proxy, "Ljava/lang/Runnable;", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.Fits(JavaType::Parse(c.type)), c.fits) << c.value.Descriptor() << " as " << c.type;
  }
}

TEST(JavaValue, NullIsOneKindForEveryReference) {
  // Each C++ form of null must become the same null value, whichever reference type it came from.
  EXPECT_TRUE(JavaValue(JavaString()).IsNull());
  EXPECT_TRUE(JavaValue(JavaObject()).IsNull());
  EXPECT_TRUE(JavaValue(JavaRunnable()).IsNull());
  EXPECT_TRUE(JavaValue(std::shared_ptr<JavaProxy>()).IsNull());
  EXPECT_TRUE(JavaValue(static_cast<const char*>(nullptr)).IsNull());
  // An empty string is a real value and must not be mistaken for null.
  EXPECT_FALSE(JavaValue(std::string()).IsNull());
  EXPECT_EQ(JavaValue(std::string()).AsString(), std::string());
  EXPECT_EQ(JavaValue().AsString(), std::nullopt);
  EXPECT_TRUE(JavaValue().AsObject().IsNull());
  // Reading a value does not convert it: the text "1" is not an int, and an int is not widened to
  // a long.
  JavaErrorOf([] { JavaValue("1").AsInt(); }, "java.lang.ClassCastException");
  JavaErrorOf([] { JavaValue(1).AsLong(); }, "java.lang.ClassCastException");
}

// A small class exercising each call form, with the calls it received.
class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto def = std::make_shared<JavaClassDef>("test.Host");
    def->StaticMethod("ping", "()V", [this](const JavaObject&, const JavaArgs&) -> JavaValue {
      received.push_back("ping");
      return {};
    });
    // The optional string is passed straight back, so an empty string stays empty on the way
    // through.
    def->StaticMethod("echo", "(Ljava/lang/String;)Ljava/lang/String;",
                      [](const JavaObject&, const JavaArgs& args) -> JavaValue { return args[0].AsString(); });
    def->StaticMethod("nothing", "()Ljava/lang/String;",
                      [](const JavaObject&, const JavaArgs&) -> JavaValue { return nullptr; });
    // Two methods share this name and differ in descriptor, so the kind of the argument decides
    // which one runs.
    def->StaticMethod("twice", "(I)I", [](const JavaObject&, const JavaArgs& args) -> JavaValue {
      return args[0].AsInt() * 2;
    });
    def->StaticMethod("twice", "(J)J", [](const JavaObject&, const JavaArgs& args) -> JavaValue {
      return args[0].AsLong() * 2;
    });
    // Each call creates a new object whose state is the string "made"; "spread" reads that state
    // back through self.
    def->StaticMethod("make", "()Ltest/Host;", [this](const JavaObject&, const JavaArgs&) -> JavaValue {
      return vm.NewObject("test.Host", std::string("made"));
    });
    // Throws a plain C++ exception, which the bridge has to turn into a Java error for the caller.
    def->StaticMethod("fail", "()V", [](const JavaObject&, const JavaArgs&) -> JavaValue {
      throw std::runtime_error("disk full");
    });
    // Declares an int result but answers with a string, to exercise the check on what a method
    // returns.
    def->StaticMethod("liar", "()I", [](const JavaObject&, const JavaArgs&) -> JavaValue { return "not an int"; });
    def->Method("spread", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                [this](const JavaObject& self, const JavaArgs& args) -> JavaValue {
                  received.push_back("spread " + *self.State<std::string>() + " " + *args[0].AsString() + " " +
                                     *args[1].AsString());
                  return std::string("ok");
                });
    // Takes the strings as one array argument, the counterpart of "spread". A semicolon follows
    // each element, so "/v/a.mp4" and "ads" are recorded as "whole /v/a.mp4;ads;".
    def->Method("whole", "(Ljava/lang/Object;[Ljava/lang/String;)V",
                [this](const JavaObject&, const JavaArgs& args) -> JavaValue {
                  std::string joined;
                  const auto strings = args[1].AsStringArray();
                  for (const std::string& s : *strings) joined += s + ";";
                  received.push_back("whole " + joined);
                  return {};
                });
    def->StaticField("count", "I", 3);
    // No starting value is given, so the field begins as null; the null call test relies on that.
    def->StaticField("current", "Ltest/Host;");
    // Registration comes last, because adding a method to a registered class throws.
    vm.Register(def);
  }

  // The fixture is built anew for each test, so a changed static field or received call does not
  // carry over into the next one.
  JavaVm vm;
  std::vector<std::string> received;
};

TEST_F(BridgeTest, StaticCallsReachTheirMethodWithResults) {
  const JavaClass host("test.Host");
  host.CallStatic("ping");
  EXPECT_EQ(received, std::vector<std::string>{"ping"});
  EXPECT_EQ(host.CallStatic<std::string>("echo", "12"), "12");
  EXPECT_EQ(host.CallStatic<JavaString>("echo", ""), std::string());
  // JavaString can hold null, so a null result is an ordinary answer here.
  EXPECT_EQ(host.CallStatic<JavaString>("nothing"), std::nullopt);
  // Overloads are told apart by argument kind.
  EXPECT_EQ(host.CallStatic<int>("twice", 21), 42);
  EXPECT_EQ(host.CallStatic<std::int64_t>("twice", 21L), 42);
}

TEST_F(BridgeTest, ANullStringReadAsStdStringIsAJavaError) {
  const JavaClass host("test.Host");
  // A std::string has no null state, so the bridge raises an error and does not pass off null as
  // an empty string.
  JavaErrorOf([&] { host.CallStatic<std::string>("nothing"); }, "java.lang.NullPointerException");
}

TEST_F(BridgeTest, CallsOfAnotherShapeRaiseNoSuchMethodError) {
  const JavaClass host("test.Host");
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* shape;
  };
  // The expected fragment is the shape the caller asked for, not the one that exists. Calling echo
  // with the int 12 reports "echo(I)Ljava/lang/String;". The result type counts too, so leaving it
  // out asks for a void method and misses.
  const Case cases[] = {
      {"missing method", [&] { host.CallStatic("QuibLaunch"); }, "no static method QuibLaunch()V in class test.Host"},
      {"extra argument", [&] { host.CallStatic("ping", "x"); }, "ping(Ljava/lang/String;)V"},
      {"missing argument", [&] { host.CallStatic<JavaString>("echo"); }, "echo()Ljava/lang/String;"},
      {"argument kind", [&] { host.CallStatic<JavaString>("echo", 12); }, "echo(I)Ljava/lang/String;"},
      {"result kind", [&] { host.CallStatic<int>("echo", "12"); }, "echo(Ljava/lang/String;)I"},
      {"result where none", [&] { host.CallStatic<JavaString>("ping"); }, "ping()Ljava/lang/String;"},
      {"no result where one", [&] { host.CallStatic("echo", "12"); }, "echo(Ljava/lang/String;)V"},
      {"instance method called static",
       [&] { host.CallStatic<JavaString>("spread", "a", "b"); }, "no static method spread("},
      {"float for int", [&] { host.CallStatic<int>("twice", 2.0f); }, "twice(F)I"},
  };
  for (const Case& c : cases) {
    const std::string error = JavaErrorOf(c.call, "java.lang.NoSuchMethodError");
    EXPECT_NE(error.find(c.shape), std::string::npos) << c.what << ": " << error;
  }
}

TEST_F(BridgeTest, InstanceCallsTakeAnArrayAsSeparateArgumentsOrAsOneArgument) {
  const JavaObject made = JavaClass("test.Host").CallStatic<JavaObject>("make");
  ASSERT_FALSE(made.IsNull());
  EXPECT_EQ(made.ClassName(), "test.Host");

  const std::vector<std::string> data{"/v/a.mp4", "ads"};
  // The two elements become two separate parameters, as "spread" declares.
  EXPECT_EQ(made.CallArgs<std::string>("spread", ToJavaArgs(data)), "ok");
  // Passed directly, the same vector stays a single array parameter, as "whole" declares.
  made.Call("whole", made, data);
  EXPECT_EQ(received, (std::vector<std::string>{"spread made /v/a.mp4 ads", "whole /v/a.mp4;ads;"}));

  // The same array cannot stand for the other form.
  JavaErrorOf([&] { made.Call<std::string>("spread", data); }, "java.lang.NoSuchMethodError");
  JavaErrorOf([&] { made.CallArgs("whole", ToJavaArgs(data)); }, "java.lang.NoSuchMethodError");
}

TEST_F(BridgeTest, StaticCallsThroughAnObjectResolveAgainstItsClass) {
  const JavaObject made = JavaClass("test.Host").CallStatic<JavaObject>("make");
  made.CallStatic("ping");
  EXPECT_EQ(received, std::vector<std::string>{"ping"});
  EXPECT_EQ(made.GetStatic<int>("count"), 3);
  // An instance call does not fall back to a static method of the same name.
  JavaErrorOf([&] { made.Call("ping"); }, "java.lang.NoSuchMethodError");
}

TEST_F(BridgeTest, ObjectsAreReferences) {
  const JavaClass host("test.Host");
  const JavaObject made = host.CallStatic<JavaObject>("make");
  host.SetStatic("current", made);
  EXPECT_EQ(host.GetStatic<JavaObject>("current"), made);
  // The new object has equal state, yet it differs, because comparison goes by identity.
  EXPECT_NE(host.CallStatic<JavaObject>("make"), made);
  // Copying a JavaObject copies the reference, so a change made through the copy shows in the
  // original.
  JavaObject copy = made;
  *copy.State<std::string>() = "changed";
  EXPECT_EQ(*made.State<std::string>(), "changed");
}

TEST_F(BridgeTest, CallsOnNullRaiseNullPointerException) {
  const JavaObject none = JavaClass("test.Host").GetStatic<JavaObject>("current");
  ASSERT_TRUE(none.IsNull());
  // No method named "show" exists, yet the error is about null: the null check comes before the
  // method lookup.
  JavaErrorOf([&] { none.Call("show"); }, "java.lang.NullPointerException");
  JavaErrorOf([&] { none.CallStatic("ping"); }, "java.lang.NullPointerException");
}

TEST_F(BridgeTest, StaticFieldsAreCheckedByNameAndType) {
  const JavaClass host("test.Host");
  // A read with the wrong type fails as if the field did not exist, while a write of the wrong
  // type is reported as an illegal argument.
  JavaErrorOf([&] { host.GetStatic<JavaObject>("currentActivity"); }, "java.lang.NoSuchFieldError");
  JavaErrorOf([&] { host.GetStatic<JavaObject>("count"); }, "java.lang.NoSuchFieldError");
  JavaErrorOf([&] { host.SetStatic("count", "3"); }, "java.lang.IllegalArgumentException");
  host.SetStatic("count", 4);
  EXPECT_EQ(host.GetStatic<int>("count"), 4);
}

TEST_F(BridgeTest, FailuresInsideAMethodReachTheCallerAsJavaErrors) {
  const JavaClass host("test.Host");
  const std::string error = JavaErrorOf([&] { host.CallStatic("fail"); }, "java.lang.RuntimeException");
  EXPECT_EQ(error, "java.lang.RuntimeException: disk full");
  // A stand-in answering with the wrong kind is its own bug, not the caller's.
  EXPECT_THROW(host.CallStatic<int>("liar"), std::logic_error);
}

TEST_F(BridgeTest, UnknownClassesRaiseClassNotFoundException) {
  // The fixture's VM is alive here but knows just test.Host, so the name itself is what cannot be
  // found.
  const std::string error =
      JavaErrorOf([] { JavaClass("com.quib.lyrics.quibapp.QuibManagerApp"); }, "java.lang.ClassNotFoundException");
  EXPECT_EQ(error, "java.lang.ClassNotFoundException: com.quib.lyrics.quibapp.QuibManagerApp");
}

TEST_F(BridgeTest, ClassesAreFixedOnceRegistered) {
  auto def = std::make_shared<JavaClassDef>("test.Late");
  vm.Register(def);
  // The test and the VM share one definition object, so an addition made here would change a class
  // already in use; it is refused with a logic_error.
  EXPECT_THROW(def->StaticMethod("x", "()V", [](const JavaObject&, const JavaArgs&) -> JavaValue { return {}; }),
               std::logic_error);
}

TEST(JavaVm, OneLivesAtATime) {
  // With no VM alive, a lookup gives the same error as an unknown class.
  JavaErrorOf([] { JavaClass("test.Host"); }, "java.lang.ClassNotFoundException");
  {
    JavaVm vm;
    EXPECT_EQ(JavaVm::Current(), &vm);
    // A second VM is refused while the first one lives. Leaving this scope clears the current VM,
    // so another can be created afterwards.
    EXPECT_THROW(JavaVm(), std::logic_error);
  }
  EXPECT_EQ(JavaVm::Current(), nullptr);
}

}  // namespace
}  // namespace platform
