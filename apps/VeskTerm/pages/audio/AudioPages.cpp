#include "catalogue/PageFactories.h"

void RegisterAudioPages(PageFactoryList&) {}
