#include "catalogue/PageFactories.h"

void RegisterCommonPages(PageFactoryList&) {}
