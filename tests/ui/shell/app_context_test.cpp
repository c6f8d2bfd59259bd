/*
 * Checks that services can be looked up by C++ type through a context attached to a root widget.
 * The tests provide plain structs and fetch them statically from a widget or directly on the
 * context. They compare addresses where identity matters, and pin down which lookups throw and
 * which return null.
 */
#include "ui/shell/app_context.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

namespace {

struct FakeRepository {
    int id = 7;
};
struct FakeStore {
    QString name = QStringLiteral("store");
};

TEST(AppContextTest, ServicesAreFoundFromAnyWidgetBelowTheRoot) {
    QWidget root;
    auto* screen = new QWidget(&root);
    auto* button = new QWidget(screen);
    AppContext context(&root);
    FakeRepository repository;
    context.provide(&repository);
    // No other owner is left after this statement, so the lookup by name below works only if the
    // context holds a share of the store.
    context.provide(std::make_shared<FakeStore>());

    EXPECT_EQ(&AppContext::service<FakeRepository>(button), &repository);
    EXPECT_EQ(AppContext::service<FakeStore>(screen).name, "store");
    EXPECT_EQ(&AppContext::of(button), &context);
}

TEST(AppContextTest, AMissingServiceIsAClearError) {
    QWidget root;
    auto* screen = new QWidget(&root);
    AppContext context(&root);
    try {
        AppContext::service<FakeStore>(screen);
        FAIL() << "no error";
    } catch (const ServiceNotFoundError& e) {
        EXPECT_NE(std::string(e.what()).find("FakeStore"), std::string::npos) << e.what();
    }
    // Asking with find is the quiet way: absence is null here, where service throws.
    EXPECT_EQ(context.find<FakeStore>(), nullptr);
}

TEST(AppContextTest, AWidgetOutsideAnyWindowContextHasNone) {
    QWidget loose;
    EXPECT_THROW(AppContext::of(&loose), ServiceNotFoundError);
    EXPECT_EQ(AppContext::find(&loose), nullptr);
    EXPECT_THROW(AppContext::service<FakeRepository>(&loose), ServiceNotFoundError);
}

TEST(AppContextTest, ProvidingAgainReplacesAndRemoveForgets) {
    QWidget root;
    AppContext context(&root);
    FakeRepository a, b;
    context.provide(&a);
    // Same type, second object: the later one takes the place of the first.
    context.provide(&b);
    EXPECT_EQ(&context.get<FakeRepository>(), &b);
    context.remove<FakeRepository>();
    EXPECT_THROW(context.get<FakeRepository>(), ServiceNotFoundError);
}

}  // namespace
