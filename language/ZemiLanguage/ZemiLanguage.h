#pragma once

#include <QtCore/QByteArray>

// The resource loader: reads the resource bundle ZEMIResource.rcc of the program folder and
// registers it, so that every library finds icons and pictures by their resource path
// (":/icon/214").
namespace zemilanguage {

class IResource
{
public:
    // Reads the bundle; false when it is missing or not a resource bundle. A bundle already
    // held stays, as it is the same file.
    virtual bool Load() = 0;
    // Detaches and frees the bundle; false when none is held.
    virtual bool Unload() = 0;
    // Registers the held bundle's resources; false without a bundle or when registration fails.
    virtual bool AttachResources() = 0;
    virtual void DetachResources() = 0;
    // Detaches, frees and destroys the object.
    virtual void Release() = 0;

protected:
    virtual ~IResource() = default;
};

class CLanguage final : public IResource
{
public:
    CLanguage() = default;
    CLanguage(const CLanguage&) = delete;
    CLanguage& operator=(const CLanguage&) = delete;

    bool Load() override;
    bool Unload() override;
    bool AttachResources() override;
    void DetachResources() override;
    void Release() override;

private:
    // Registered resources point into the bundle, so it is freed only after detaching.
    ~CLanguage() override;

    QByteArray m_bundle;
    bool m_attached = false;
};

} // namespace zemilanguage

// The loader's object; the caller ends it with Release. Null when it cannot be made.
zemilanguage::IResource* GetResource();
