/*
 * Runs the loader against a real bundle file in the program folder. A test starts without that
 * file and with a fresh object, and installBundle copies the built bundle into place where it is
 * needed. Whether the resources are registered is seen from outside, by asking Qt whether the
 * icon's resource path exists.
 */
#include "common/settings/ZEMIAppValues.h"
#include "language/ZemiLanguage/ZemiLanguage.h"

#include "platform/Library.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace {

const QString kIcon = QStringLiteral(":/icon/214");

class ResourceLoader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // QFile::copy does not overwrite, so a file left by an aborted run would make
        // installBundle fail.
        QFile::remove(bundlePath());
        m_resource = GetResource();
        ASSERT_NE(m_resource, nullptr);
    }

    void TearDown() override
    {
        // Null when SetUp got no object or the test has already released it.
        if (m_resource)
            m_resource->Release();
        QFile::remove(bundlePath());
    }

    static QString bundlePath()
    {
        return QDir(platform::programFolder()).filePath(QStringLiteral("ZEMIResource.rcc"));
    }

    static void installBundle() { ASSERT_TRUE(QFile::copy(QStringLiteral(ZEMI_RESOURCE_BUNDLE), bundlePath())); }

    zemilanguage::IResource* m_resource = nullptr;
};

TEST_F(ResourceLoader, LoadsTheBundleOnceItIsInPlace)
{
    EXPECT_FALSE(m_resource->Load());
    EXPECT_FALSE(m_resource->AttachResources());

    installBundle();

    EXPECT_TRUE(m_resource->Load());
}

TEST_F(ResourceLoader, AttachedResourcesOpenUntilUnloaded)
{
    installBundle();
    ASSERT_TRUE(m_resource->Load());
    // Loading alone registers nothing; the path opens only after AttachResources.
    EXPECT_FALSE(QFile::exists(kIcon));

    ASSERT_TRUE(m_resource->AttachResources());
    EXPECT_EQ(QImage(kIcon).size(), QSize(32, 32));
    EXPECT_FALSE(GetZmIcon().isNull());

    EXPECT_TRUE(m_resource->Unload());
    EXPECT_FALSE(QFile::exists(kIcon));
    EXPECT_FALSE(m_resource->Unload());

    ASSERT_TRUE(m_resource->Load());
    ASSERT_TRUE(m_resource->AttachResources());
    EXPECT_TRUE(QFile::exists(kIcon));
    m_resource->DetachResources();
    EXPECT_FALSE(QFile::exists(kIcon));
}

TEST_F(ResourceLoader, ReleaseDetachesTheResources)
{
    installBundle();
    ASSERT_TRUE(m_resource->Load());
    ASSERT_TRUE(m_resource->AttachResources());

    m_resource->Release();
    // Release has destroyed the object, and null keeps TearDown from releasing it a second time.
    m_resource = nullptr;

    EXPECT_FALSE(QFile::exists(kIcon));
}

TEST_F(ResourceLoader, RefusesAFileThatIsNoBundle)
{
    QFile file(bundlePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a bundle");
    file.close();

    EXPECT_FALSE(m_resource->Load());
}

} // namespace
