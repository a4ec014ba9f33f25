#pragma once
// The component the registry and loader tests create.

#include "platform/com/Com.h"

namespace comtest {

inline constexpr com::Guid CLSID_Adder = com::Guid::Parse("{0C855010-37C8-49E0-9B3B-4CE4A8B2B78B}");
inline constexpr com::Guid CLSID_Missing = com::Guid::Parse("{5B1D7C10-2F3E-4A6B-9C8D-7E6F5A4B3C2D}");

class Adder : public com::Unknown
{
public:
    static constexpr com::Guid kIid = com::Guid::Parse("{9A3C2B1D-4E5F-4061-8273-94A5B6C7D8E9}");
    virtual int Add(int a, int b) = 0;
    // The value of the host's Offset service, -1 when the host offers none.
    virtual int HostOffset() = 0;

protected:
    ~Adder() = default;
};

// A service the test host offers its components.
class Offset : public com::Unknown
{
public:
    static constexpr com::Guid kIid = com::Guid::Parse("{6D0B8E2A-3C1F-4F7A-9E55-2B8C4D1A7F30}");
    virtual int Value() = 0;

protected:
    ~Offset() = default;
};

// An interface the component does not have.
class Other : public com::Unknown
{
public:
    static constexpr com::Guid kIid = com::Guid::Parse("{1F2E3D4C-5B6A-4978-8695-A4B3C2D1E0F9}");

protected:
    ~Other() = default;
};

} // namespace comtest
