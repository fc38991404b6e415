// The registry of the maker of RTF import settings.
#include "richtext/model/document/rtf_read_properties.h"

namespace {

TDVRTFReadPropertiesFactory& Factory()
{
    static TDVRTFReadPropertiesFactory factory;
    return factory;
}

} // namespace

void DVSetRTFReadPropertiesFactory(TDVRTFReadPropertiesFactory Value)
{
    Factory() = std::move(Value);
}

std::unique_ptr<TDVRTFReadProperties> DVCreateRTFReadProperties()
{
    return Factory() ? Factory()() : nullptr;
}
