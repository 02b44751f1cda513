/*
 * Holds one resource bundle in memory and registers it with Qt's resource system straight from
 * that buffer. Load fills the buffer, AttachResources registers it, and Unload or the destructor
 * takes the registration back before the bytes go.
 */
#include "language/ZemiLanguage/ZemiLanguage.h"

#include "platform/Library.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QResource>

#include <new>

namespace zemilanguage {

namespace {

// Every bundle the resource compiler writes starts with this mark.
constexpr char kBundleMark[] = "qres";

const uchar* bundleData(const QByteArray& bundle)
{
    return reinterpret_cast<const uchar*>(bundle.constData());
}

} // namespace

bool CLanguage::Load()
{
    if (!m_bundle.isEmpty())
        return true;
    QFile file(QDir(platform::programFolder()).absoluteFilePath(QStringLiteral("ZEMIResource.rcc")));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The bytes are checked in a local first, so a refused file leaves m_bundle empty and a later
    // Load reads the file again.
    QByteArray bundle = file.readAll();
    if (!bundle.startsWith(kBundleMark))
        return false;
    m_bundle = std::move(bundle);
    return true;
}

bool CLanguage::Unload()
{
    DetachResources();
    if (m_bundle.isEmpty())
        return false;
    m_bundle.clear();
    return true;
}

bool CLanguage::AttachResources()
{
    if (m_bundle.isEmpty())
        return false;
    if (!m_attached)
        m_attached = QResource::registerResource(bundleData(m_bundle));
    return m_attached;
}

void CLanguage::DetachResources()
{
    // Qt finds the registration by its address, which still matches because m_bundle is not
    // changed while attached.
    if (m_attached)
        QResource::unregisterResource(bundleData(m_bundle));
    m_attached = false;
}

void CLanguage::Release()
{
    delete this;
}

CLanguage::~CLanguage()
{
    DetachResources();
}

} // namespace zemilanguage

zemilanguage::IResource* GetResource()
{
    return new (std::nothrow) zemilanguage::CLanguage;
}
