#include "real48.h"

namespace tallix {

Real48 Real48::store(Extended x)
{
    (void)x;
    return Real48();
}

Extended Real48::load() const noexcept
{
    return Extended();
}

} // namespace tallix
