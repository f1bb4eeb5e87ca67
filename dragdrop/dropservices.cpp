// The services the drag and drop code was given at start.
#include "dragdrop/dropservices.h"

namespace {

DropServices& Installed()
{
    static DropServices services;
    return services;
}

}  // namespace

void SetDropServices(const DropServices& services)
{
    Installed() = services;
}

const DropServices& DropServicesInUse()
{
    return Installed();
}
