#pragma once

#include "datamanager/router/ThreadSafe.h"
#include "common/bus/IZEMIComDataManager.h"

#include <QtCore/QHash>
#include <QtCore/QLibrary>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <memory>

class CZEMIComDataWnd;
class CZEMIDataItem;
struct tagMEASVALUES_DATA;

// The data manager: the router of named messages, the owner of the instrument link and the
// registry of helper managers. It lives on the main thread.
class CZEMIComDataManager : public QObject, public IZEMIComDataManager
{
    Q_OBJECT

public:
    CZEMIComDataManager();
    ~CZEMIComDataManager() override;

    // Link set-up and the instrument conversation.
    bool CreateDataCommunication(unsigned linkType, void* reserved) override;
    bool ConfigureDataCommunication(unsigned linkType) override;
    bool AutoConfigureDataCommunication(unsigned linkType, void* reserved) override;
    bool CloseDataCommunication() override;
    unsigned GetDataCommunication() override;
    void* GetReportHandle() const override;
    int GetComStatus() override;
    int GetCount() override;
    bool TestConnection() override;
    bool Trig(void* bands) override;
    bool Abort() override;
    bool DumpData() override;
    QString GetHWVersion() override;
    QString GetSWVersion() override;
    QString GetFPGAVersion() override;
    QString GetCalDate() override;
    QString GetSerialNo() override;
    void SendVoltageFactor() override;

    // Subscriptions and deliveries.
    void Subscribe(const QString& name, QObject* window, int priority) override;
    void Subscribe(QObject* window) override;
    void UnSubscribe(const QString& name, QObject* window) override;
    bool SendMessageW(const QString& name, int param, void* data, QObject* sender, int kind) override;
    bool SendCmdMessage(const QString& name, const QString& command, void* data, QObject* sender) override;
    bool SendSingleCmdMessage(QObject* window, const QString& name, const QString& command, void* data,
                              QObject* sender) override;
    bool PostMessageW(const QString& name, int param, void* data, QObject* sender, int kind) override;
    bool SendIdentMessage(const QString& name) override;
    long SendSingleMessage(QObject* window, int refCount, const QString& name, int param, void* data,
                           QObject* sender, int kind, const QString& command) override;
    void PostSingleMessage(QObject* window, int refCount, const QString& name, int param, void* data,
                           QObject* sender, int kind) override;
    void SendError(const QString& name, int code, QObject* window) override;
    void RequestData(const QString& name, void* data) override;
    void RequestSingleData(QObject* window, const QString& name, void* data) override;
    void GetSubscribers(const QString& name, QList<QObject*>& windows) override;
    QString SendMsg(const QString& name, void* data, QObject* sender) override;
    QString SendSingleMsg(QObject* window, const QString& name, void* data, QObject* sender) override;

    // Helper managers.
    void AddHelperManager(IZEMIHelperManager* helper, quint16 id) override;
    IZEMIHelperManager* DeleteHelperManager(quint16 id) override;
    IZEMIHelperManager* GetHelperManager(quint16 id) const override;
    bool InitHelperManager(quint16 id) override;
    // Forgets a helper manager under every id, so that a deleted one is never called again.
    void RemoveHelperManager(IZEMIHelperManager* helper);

    void Delete() override;
    std::shared_ptr<ZEMIBusGuard> GetBusGuard() const override;

    int GetComId() const;
    void SetHelperComObject(IZEMICom* link);

    // A worker function: (first argument, the data manager, second argument).
    using ThreadedFunc = void (*)(void* first, IZEMIComDataManager* dataManager, void* second);
    // Runs the function on a worker thread and returns when it has ended, pumping the calling
    // thread's messages meanwhile.
    void CreateThreadedFunc(ThreadedFunc function, void* first, void* second);
    static unsigned ThreadedFuncProc(void* context);
    static void ThreadedGetOpenParams(void* link, IZEMIComDataManager* dataManager, void* unused);
    static void ThreadedOpenCommunication(void* reserved, IZEMIComDataManager* dataManager, void* result);
    static void ThreadedTrig(void* bands, IZEMIComDataManager* dataManager, void* result);
    static void ThreadedDump(void* unused, IZEMIComDataManager* dataManager, void* result);

    // Makes the hidden window the link's notify window; false without a link.
    virtual bool CreateManager();
    // The window that receives the link's lines; null until a link has been opened.
    QObject* GetHiddenWindow() const;

    // One line of the instrument: broadcast raw, then as a measured point, then the warnings.
    virtual void HandleMessage(long lParam, const QString& text);
    virtual void HandleEndDataMessage(long lParam, unsigned wParam);
    // The value as "%.6g" writes it, the exponent kept to at least exponentDigits digits (all
    // digits for -1).
    static QString FormatValue(double value, int exponentDigits);
    static bool CurveDataIsOK(const tagMEASVALUES_DATA* data);

private:
    struct Subscriber
    {
        QPointer<QObject> window;
        int priority = 0;
    };
    using WindowList = QList<QPointer<QObject>>;

    void SortWndList(QList<Subscriber>& subscribers);
    void SubscribeToInitList(QObject* window);
    WindowList CopySubscribers(const QString& name);
    long SendAcrossThreads(CZEMIDataItem* item, QObject* window, long kind);
    void ShowPointWarnings(const tagMEASVALUES_DATA& point);

    const std::shared_ptr<ZEMIBusGuard> m_busGuard;

    // Registry of subscribers by exact message name, in delivery order.
    CThreadSafe m_lock;
    QHash<QString, QList<Subscriber>> m_registry;

    QMap<quint16, IZEMIHelperManager*> m_helpers;

    std::unique_ptr<QLibrary> m_linkLibrary;
    std::unique_ptr<CZEMIComDataWnd> m_hiddenWindow;
    unsigned m_linkType = 2;
    IZEMICom* m_link = nullptr;
    bool m_connected = false;
    void* m_reportHandle = nullptr;
};
