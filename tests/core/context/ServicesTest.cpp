// Services are found by their interface type, each in a slot of its own, and a scoped installation
// puts back what it replaced.
#include "engine/core/context/Services.h"
#include "engine/core/context/EngineContext.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

// Not abstract, so a test can install a plain object of it. A value of 1 tells such an object from
// BothServices, which answers 7.
class iFirstService
{
public:
    virtual ~iFirstService() = default;
    virtual int value() const { return 1; }
};

class iSecondService
{
public:
    virtual ~iSecondService() = default;
};

// One object behind two interfaces: each interface finds its own base, at its own address.
class BothServices : public iSecondService, public iFirstService
{
public:
    int value() const override { return 7; }
};

TEST(Services, EachInterfaceFindsWhatWasInstalledForIt)
{
    // The slots outlive a test, so this holds only while each test's installations are undone at
    // its end.
    ASSERT_EQ(Tovan2::findService<iFirstService>(), nullptr);
    BothServices both;
    Tovan2::ScopedService<iFirstService> first(&both);
    // iFirstService is the second base, so its part of the object lies at another address than
    // &both. The cast applies the same adjustment as the conversion on installing.
    EXPECT_EQ(Tovan2::findService<iFirstService>(), static_cast<iFirstService*>(&both));
    EXPECT_EQ(Tovan2::findService<iFirstService>()->value(), 7);
    EXPECT_EQ(Tovan2::findService<iSecondService>(), nullptr) << "installing one interface installs no other";

    Tovan2::ScopedService<iSecondService> second(&both);
    EXPECT_EQ(Tovan2::findService<iSecondService>(), static_cast<iSecondService*>(&both));
}

TEST(Services, AScopedServicePutsBackTheOneItReplaced)
{
    iFirstService outer;
    iFirstService inner;
    {
        Tovan2::ScopedService<iFirstService> a(&outer);
        {
            Tovan2::ScopedService<iFirstService> b(&inner);
            // The inner guard replaces the outer one without ending it, so guards have to end in
            // the reverse of the order they were made in. Block scopes ensure that here.
            EXPECT_EQ(Tovan2::findService<iFirstService>(), &inner);
        }
        EXPECT_EQ(Tovan2::findService<iFirstService>(), &outer);
    }
    EXPECT_EQ(Tovan2::findService<iFirstService>(), nullptr);
}

TEST(Services, TheEngineContextIsOneOfThem)
{
    Tovan2::iEngineContext context;
    // The guard and the engine context functions share one slot: what the guard installs,
    // getEngineContext() returns, and what setEngineContext() clears, findService() no longer
    // finds.
    Tovan2::ScopedService<Tovan2::iEngineContext> installed(&context);
    EXPECT_EQ(Tovan2::getEngineContext(), &context);
    Tovan2::setEngineContext(nullptr);
    EXPECT_EQ(Tovan2::findService<Tovan2::iEngineContext>(), nullptr);
}

// An owner that holds its part's installation as a member, as the game application does; making
// the member after it can fail.
struct Owner
{
    struct Later
    {
        explicit Later(bool fail)
        {
            if (fail)
                throw std::runtime_error("the member after the installation fails");
        }
    };

    // Members are made in the order of their declaration, whatever the order written here: part,
    // installed, later. The service therefore exists before it is installed and is withdrawn
    // before it is destroyed.
    explicit Owner(bool failAfterInstalling) : installed(&part), later(failAfterInstalling) {}

    BothServices part;
    Tovan2::ScopedService<iFirstService> installed;
    Later later;
};

TEST(Services, AnOwnersServiceIsWithdrawnWhenTheOwnerGoes)
{
    {
        Owner owner(false);
        EXPECT_EQ(Tovan2::findService<iFirstService>(), static_cast<iFirstService*>(&owner.part));
    }
    EXPECT_EQ(Tovan2::findService<iFirstService>(), nullptr);
}

TEST(Services, AnOwnersServiceIsWithdrawnWhenMakingTheOwnerFailsAfterInstallingIt)
{
    iFirstService before;
    Tovan2::ScopedService<iFirstService> outer(&before);
    // Owner's constructor throws, so its destructor never runs. The members already made are still
    // destroyed, and that is what puts the earlier service back.
    EXPECT_THROW({ Owner owner(true); }, std::runtime_error);
    EXPECT_EQ(Tovan2::findService<iFirstService>(), &before)
        << "the failed owner's part must not stay installed";
}

TEST(Services, WithNothingInstalledTheLookUpIsNull)
{
    EXPECT_EQ(Tovan2::findService<iSecondService>(), nullptr);
    // Null is accepted as a service and leaves the slot as if nothing had been installed.
    Tovan2::installService<iSecondService>(nullptr);
    EXPECT_EQ(Tovan2::findService<iSecondService>(), nullptr);
}

} // namespace
