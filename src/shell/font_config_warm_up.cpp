#include "shell/font_config_warm_up.h"

#ifdef SCHOOLMATH_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace shell {

FontConfigWarmUp::FontConfigWarmUp()
{
#ifdef SCHOOLMATH_HAVE_FONTCONFIG
    // fontconfig is thread-safe; Qt's own FcInit() then finds it done.
    thread_ = std::thread([] { FcInit(); });
#endif
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    if (thread_.joinable())
        thread_.join();
}

}  // namespace shell
