#include "catalogue/PageFactories.h"

void RegisterLightingPages(PageFactoryList&) {}
