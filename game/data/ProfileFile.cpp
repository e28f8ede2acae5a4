#include "game/data/XmlLoader.h"

std::shared_ptr<UserProfileList> XmlLoader::readUserData(const Element&)
{
    return nullptr;
}

void XmlLoader::addUser(const UserProfile&)
{
}
