#include "testbroker.h"

#include "bundlestore.h"
#include "mqttclient.h"
#include "sitebundle.h"
#include "sitelink.h"
#include "sitessettings.h"
#include "sitetopics.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kEnglish = QStringLiteral("English");
const QString kChinese = QStringLiteral("简体中文");
constexpr int kWaitMs = 5000;

const QByteArray kPage = "{\\rtf1 x}";
QByteArray show(const QByteArray &page, const QByteArray &effect = "0")
{
    return "[Show]\nVersion=1\n\n[Row1]\nFile Path=" + page + "\nEffect=" + effect
        + "\nSpeed=1\nTimes=0\nRepeat=1\nEEffect=0\nESpeed=1\nETime=0\nERepeat=1\nTWidth=8\n"
          "THeight=1\n";
}

SiteBundle::Contents goodBundle(
    const QByteArray &schedule = "[Schedule]\nVersion=1\nDefault=main.vshow\n")
{
    return { QStringLiteral("week.vsched"),
        { { QStringLiteral("week.vsched"), schedule },
            { QStringLiteral("main.vshow"), show("page.rtf") },
            { QStringLiteral("page.rtf"), kPage } } };
}

QByteArray withFile(const QString &name, const QByteArray &bytes)
{
    SiteBundle::Contents contents = goodBundle();
    contents.files.insert(name, bytes);
    return SiteBundle::encode(contents);
}

// Every file and folder under `folder`, hidden ones too.
QStringList tree(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        names << it.next();
    names.sort();
    return names;
}

SitesSettings localSite(int port, const QString &site)
{
    return SitesSettingsFile::parse(QStringLiteral("mqtt://127.0.0.1:%1").arg(port), site, {}, {},
        {}, {}, QDir::tempPath(), kEnglish)
        .settings;
}

// Watches everything under vantrel/ as another client of the broker would.
struct Observer
{
    explicit Observer(int port, const QString &user = {}, const QString &password = {})
        : client({ QStringLiteral("127.0.0.1"), port, false, {}, QStringLiteral("observer"), user,
            password, {}, {}, { QStringLiteral("vantrel/#") } })
    {
        QObject::connect(&client, &MqttClient::messageReceived,
            [this](const QString &topic, const QByteArray &payload, bool) {
                last[topic] = payload;
                ++count[topic];
            });
        client.start();
    }
    QString field(const QString &topic, const char *name) const
    {
        return QJsonDocument::fromJson(last.value(topic))
            .object()
            .value(QLatin1String(name))
            .toString();
    }
    MqttClient client;
    QHash<QString, QByteArray> last;
    QHash<QString, int> count;
};

} // namespace

class TestSites : public QObject
{
    Q_OBJECT

private slots:
    void settings_data();
    void settings();
    void payloads_data();
    void payloads();
    void bundle_data();
    void bundle();
    void bundleVersions();
    void linkOverBroker();
    void lastWillWhenTheLinkDies();
    void reconnectsAfterBrokerRestart();
    void userAndPassword();
    void aclOfTheReadme();
    void tls_data();
    void tls();
    void cliSitesTest_data();
    void cliSitesTest();
};

void TestSites::settings_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("language");
    // "host port tls site homeAssistant" when read, "off" without a broker, else a part of
    // the message.
    QTest::addColumn<QString>("expected");
    QTest::newRow("no broker") << "Site=x\n" << kEnglish << "off";
    QTest::newRow("mqtt default port") << "Broker=mqtt://broker.lan\nSite=shop-1_a\n"
                                       << kEnglish << "broker.lan 1883 0 shop-1_a 0";
    QTest::newRow("mqtts default port") << "Broker=MQTTS://broker.lan\nSite=s\nHomeAssistant=1\n"
                                        << kEnglish << "broker.lan 8883 1 s 1";
    QTest::newRow("port given") << "Broker=mqtts://10.0.0.2:9000/\nSite=s\n"
                                << kEnglish << "10.0.0.2 9000 1 s 0";
    QTest::newRow("other scheme")
        << "Broker=http://broker.lan\n"
        << kEnglish << "key \"Broker\": \"http://broker.lan\" is not a broker address";
    QTest::newRow("password in address") << "Broker=mqtt://u:secret@broker.lan\n"
                                         << kEnglish << "holds a user name or password";
    QTest::newRow("site with a dot") << "Broker=mqtt://b\nSite=shop.1\n"
                                     << kEnglish << "key \"Site\": \"shop.1\" is not a site name";
    QTest::newRow("site all") << "Broker=mqtt://b\nSite=all\n"
                              << kChinese << "键“Site”：“all”不是站点名称";
    QTest::newRow("password without user") << "Broker=mqtt://b\nSite=s\nPasswordFile=BaseSet.ini\n"
                                           << kEnglish << "is given without \"User\"";
    QTest::newRow("missing password file")
        << "Broker=mqtt://b\nSite=s\nUser=u\nPasswordFile=gone\n"
        << kEnglish << "key \"PasswordFile\": \"gone\" is not a file";
    QTest::newRow("CA file without TLS") << "Broker=mqtt://b\nSite=s\nCAFile=BaseSet.ini\n"
                                         << kEnglish << "the broker address is not mqtts://";
    QTest::newRow("home assistant 2")
        << "Broker=mqtt://b\nSite=s\nHomeAssistant=2\n"
        << kEnglish << "key \"HomeAssistant\": \"2\" is neither 0 nor 1";
}

void TestSites::settings()
{
    QFETCH(QString, ini);
    QFETCH(QString, language);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("BaseSet.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Sites]\n" + ini.toUtf8());
    file.close();
    const SitesSettingsFile::ReadResult read
        = SitesSettingsFile::read(file.fileName(), dir.path(), language);
    const SitesSettings &s = read.settings;
    if (!read.ok) {
        QVERIFY2(read.message.contains(expected), qPrintable(read.message));
        QVERIFY(!s.enabled);
    } else if (!s.enabled) {
        QCOMPARE(QStringLiteral("off"), expected);
    } else {
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(s.host)
                     .arg(s.port)
                     .arg(int(s.tls))
                     .arg(s.site)
                     .arg(int(s.homeAssistant)),
            expected);
    }
    QCOMPARE(SitesSettingsFile::defaultSiteName(QStringLiteral("Shop 12.example.com")),
        QStringLiteral("Shop12"));
}

void TestSites::payloads_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QByteArray>("payload");
    // "text|colour|seconds" for a message, "name=value" for a value, else part of the reason.
    QTest::addColumn<QString>("expected");
    const QString say = QStringLiteral("vantrel/all/say");
    QTest::newRow("plain text") << say << QByteArray("Doorbell") << "Doorbell|red|60";
    QTest::newRow("json") << "vantrel/shop1/say"
                          << QByteArray(R"({"text": "门铃", "color": "Green", "seconds": 5})")
                          << "门铃|green|5";
    QTest::newRow("broken json") << say << QByteArray(R"({"text": "x")") << "not JSON";
    QTest::newRow("no text") << say << QByteArray(R"({"colour": "red"})") << "no \"text\"";
    QTest::newRow("bad colour") << say << QByteArray(R"({"text": "x", "colour": "blue"})")
                                << "\"colour\": \"blue\" is not red";
    QTest::newRow("seconds 0") << say << QByteArray(R"({"text": "x", "seconds": 0})")
                               << "\"seconds\": 0 is not a whole number";
    QTest::newRow("say 4 KB + 1") << say << QByteArray(4097, 'x') << "4097 bytes";
    QTest::newRow("not UTF-8") << say << QByteArray("\xff\xfe") << "not UTF-8";
    QTest::newRow("value") << "vantrel/shop1/value/spaces" << QByteArray("42\n") << "spaces=42";
    QTest::newRow("value 1001 characters")
        << "vantrel/all/value/price" << QByteArray(1001, '9') << "1001 characters";
    QTest::newRow("value two lines")
        << "vantrel/all/value/price" << QByteArray("1\n2") << "one line";
    QTest::newRow("value 4 KB + 1")
        << "vantrel/all/value/price" << QByteArray(4097, 'x') << "4097 bytes";
}

void TestSites::payloads()
{
    QFETCH(QString, topic);
    QFETCH(QByteArray, payload);
    QFETCH(QString, expected);
    const SiteTopics::Incoming incoming = SiteTopics::classify(topic, QStringLiteral("shop1"));
    QString reason;
    QString got;
    if (incoming.kind == SiteTopics::Incoming::Kind::Say) {
        SiteTopics::SayRequest r;
        if (SiteTopics::parseSay(payload, kEnglish, &r, &reason))
            got = QStringLiteral("%1|%2|%3").arg(r.text, r.colour).arg(r.seconds);
    } else {
        QCOMPARE(incoming.kind, SiteTopics::Incoming::Kind::Value);
        QString value;
        if (SiteTopics::parseValue(incoming.valueName, payload, kEnglish, &value, &reason))
            got = incoming.valueName + QLatin1Char('=') + value;
    }
    QVERIFY2(got.isEmpty() ? reason.contains(expected) : got == expected, qPrintable(got + reason));
    QCOMPARE(
        SiteTopics::classify(QStringLiteral("vantrel/shop2/say"), QStringLiteral("shop1")).kind,
        SiteTopics::Incoming::Kind::Other);
}

void TestSites::bundle_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("reason"); // part of it; "" for a bundle that is taken
    const QByteArray good = SiteBundle::encode(goodBundle());
    QTest::newRow("good") << good << QString();
    QTest::newRow("\"../\" name") << withFile("../evil.rtf", kPage)
                                  << "\"../evil.rtf\" is not a plain";
    QTest::newRow("absolute name") << withFile("/tmp/evil.rtf", kPage) << "not a plain name";
    QTest::newRow("backslash") << withFile("a\\b.rtf", kPage) << "not a plain name";
    QTest::newRow("control character") << withFile("a\nb.rtf", kPage) << "not a plain name";
    QTest::newRow("bad show") << withFile("main.vshow", show("page.rtf", "99")) << "Effect";
    QTest::newRow("show naming a file outside")
        << withFile("main.vshow", show("../../etc/hostname"))
        << "main.vshow names \"../../etc/hostname\", which is not a file of the bundle";
    QTest::newRow("schedule naming a file outside")
        << SiteBundle::encode(goodBundle("[Schedule]\nVersion=1\n[Entry1]\nShow=/etc/x.vshow\n"))
        << "week.vsched names \"/etc/x.vshow\"";
    QTest::newRow("17 MB") << QByteArray(17 * 1024 * 1024, ' ') << "more than the 16777216";
    QTest::newRow("broken JSON") << good.left(good.size() / 2) << "not JSON that can be read";
    QTest::newRow("not base64") << QByteArray(
        R"({"version":1,"schedule":"a.vsched","files":{"a.vsched":"@@"}})")
                                << "\"a.vsched\" is not base64";
    QTest::newRow("version 2") << QByteArray(good).replace("\"version\":1", "\"version\":2")
                               << "\"version\" is not 1";
}

void TestSites::bundle()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, reason);
    QTemporaryDir program;
    BundleStore store(program.path(), kEnglish);
    const BundleStore::Result result = store.install(payload);
    if (reason.isEmpty()) {
        QCOMPARE(result.outcome, BundleStore::Result::Outcome::Installed);
        QCOMPARE(store.currentSchedule(), result.schedulePath);
        QVERIFY(result.schedulePath.startsWith(store.folder() + QStringLiteral("/v-1-")));
        QCOMPARE(tree(QFileInfo(result.schedulePath).path()).size(), 3);
        return;
    }
    QCOMPARE(result.outcome, BundleStore::Result::Outcome::Refused);
    QVERIFY2(result.reason.contains(reason), qPrintable(result.reason));
    QCOMPARE(tree(program.path()), QStringList());
}

void TestSites::bundleVersions()
{
    QTemporaryDir program;
    BundleStore store(program.path(), kEnglish);
    const QByteArray first = SiteBundle::encode(goodBundle());
    const QString one = store.install(first).schedulePath;
    QCOMPARE(store.install(first).outcome, BundleStore::Result::Outcome::Unchanged);
    const QString two = store.install(withFile("extra.txt", "2")).schedulePath;
    // A refused bundle leaves the one in force and its folder as they were.
    const QStringList before = tree(program.path());
    QCOMPARE(store.install(withFile("../x", "3")).outcome, BundleStore::Result::Outcome::Refused);
    QCOMPARE(tree(program.path()), before);
    QCOMPARE(store.currentSchedule(), two);
    QVERIFY(QFile::exists(one)); // the one before stays for a send that may still read it
    const QString three = store.install(withFile("extra.txt", "3")).schedulePath;
    QVERIFY(!QFile::exists(one));
    QVERIFY(QFile::exists(two));
    QVERIFY(three.contains(QStringLiteral("/v-3-")));
    QCOMPARE(BundleStore(program.path(), kEnglish).currentSchedule(), three);
}

void TestSites::linkOverBroker()
{
    TestBroker broker;
    QString why;
    if (!broker.start(&why))
        QSKIP(qPrintable(why));
    QTemporaryDir program;
    SiteLink link(localSite(broker.port(), QStringLiteral("shop1")), program.path(), kEnglish);
    QSignalSpy connected(&link, &SiteLink::connectedChanged);
    QSignalSpy says(&link, &SiteLink::sayRequested);
    QSignalSpy values(&link, &SiteLink::valueRequested);
    QSignalSpy schedules(&link, &SiteLink::scheduleInstalled);
    QVERIFY2(link.start(&why), qPrintable(why));
    QVERIFY(connected.wait(kWaitMs));
    AgentStatus status;
    status.entry = QStringLiteral("Entry1");
    status.targets.append({ QStringLiteral("127.0.0.1:5005"), QStringLiteral("/x/main.vshow"),
        QStringLiteral("succeeded"), QDateTime::currentDateTime(), {}, {} });
    link.setStatus(status);

    Observer observer(broker.port());
    const QString statusTopic = SiteTopics::statusTopic(QStringLiteral("shop1"));
    QTRY_COMPARE_WITH_TIMEOUT(
        observer.field(statusTopic, "entry"), QStringLiteral("Entry1"), kWaitMs);
    QCOMPARE(observer.field(statusTopic, "state"), QStringLiteral("online"));
    QVERIFY(observer.last.value(statusTopic).contains("\"show\":\"main.vshow\""));

    observer.client.publish(QStringLiteral("vantrel/shop1/say"), R"({"text":"Hi","seconds":3})");
    observer.client.publish(QStringLiteral("vantrel/all/value/spaces"), "42");
    observer.client.publish(QStringLiteral("vantrel/shop2/say"), "not for shop1");
    observer.client.publish(QStringLiteral("vantrel/all/say"), "{broken");
    QTRY_VERIFY_WITH_TIMEOUT(values.size() == 1, kWaitMs);
    QCOMPARE(says.size(), 1);
    QCOMPARE(says.at(0).at(0).value<SiteTopics::SayRequest>().text, QStringLiteral("Hi"));
    QCOMPARE(values.at(0), QVariantList({ QStringLiteral("spaces"), QStringLiteral("42") }));
    const QString errorTopic = SiteTopics::errorTopic(QStringLiteral("shop1"));
    QTRY_COMPARE_WITH_TIMEOUT(
        observer.field(errorTopic, "topic"), QStringLiteral("vantrel/all/say"), kWaitMs);

    // A bundle for all sites, then the site's own: the own one wins, also when the one for
    // all comes again.
    observer.client.publish(
        QStringLiteral("vantrel/all/schedule"), SiteBundle::encode(goodBundle()), true);
    QVERIFY(schedules.wait(kWaitMs));
    observer.client.publish(
        QStringLiteral("vantrel/shop1/schedule"), withFile("own.txt", "1"), true);
    QVERIFY(schedules.wait(kWaitMs));
    const QString own = schedules.last().at(0).toString();
    observer.client.publish(QStringLiteral("vantrel/all/schedule"), withFile("all.txt", "2"), true);
    observer.client.publish(
        QStringLiteral("vantrel/shop1/schedule"), withFile("../bad", "3"), true);
    QTRY_VERIFY_WITH_TIMEOUT(observer.field(errorTopic, "reason").contains("\"../bad\""), kWaitMs);
    QCOMPARE(schedules.size(), 2);
    QCOMPARE(link.currentSchedule(), own);
    QCOMPARE(observer.count.value(QStringLiteral("vantrel/shop1/say")), 1);
}

void TestSites::lastWillWhenTheLinkDies()
{
    TestBroker broker;
    QString why;
    if (!broker.start(&why))
        QSKIP(qPrintable(why));
    Observer observer(broker.port());
    QTemporaryDir program;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--hold-link"), QString::number(broker.port()), program.path() });
    const QString topic = SiteTopics::statusTopic(QStringLiteral("dying"));
    QTRY_COMPARE_WITH_TIMEOUT(observer.field(topic, "state"), QStringLiteral("online"), kWaitMs);
    child.kill();
    QVERIFY(child.waitForFinished(kWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(observer.field(topic, "state"), QStringLiteral("offline"), kWaitMs);
}

void TestSites::reconnectsAfterBrokerRestart()
{
    TestBroker broker;
    QString why;
    if (!broker.start(&why))
        QSKIP(qPrintable(why));
    QTemporaryDir program;
    SiteLink link(localSite(broker.port(), QStringLiteral("shop1")), program.path(), kEnglish);
    QSignalSpy changes(&link, &SiteLink::connectedChanged);
    QVERIFY(link.start(&why));
    QTRY_VERIFY_WITH_TIMEOUT(link.isConnected(), kWaitMs);
    broker.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!link.isConnected(), kWaitMs);
    QVERIFY(broker.start(&why));
    // Tries 1 s, 2 s, 4 s ... after the loss: back within a few seconds.
    QTRY_VERIFY_WITH_TIMEOUT(link.isConnected(), 3 * kWaitMs);
    // The broker kept nothing: the status is there again because the link published it.
    Observer observer(broker.port());
    QTRY_COMPARE_WITH_TIMEOUT(
        observer.field(SiteTopics::statusTopic(QStringLiteral("shop1")), "state"),
        QStringLiteral("online"), kWaitMs);
    QCOMPARE(MqttClient::retryDelay(1).count(), 1);
    QCOMPARE(MqttClient::retryDelay(3).count(), 4);
    QCOMPARE(MqttClient::retryDelay(30).count(), 60);
}

void TestSites::userAndPassword()
{
    TestBroker broker;
    QString why;
    broker.useUsers({ QStringLiteral("shop1:s3cret") });
    if (!broker.start(&why))
        QSKIP(qPrintable(why));
    QTemporaryDir program;
    QFile password(program.filePath(QStringLiteral("password")));
    QVERIFY(password.open(QIODevice::WriteOnly));
    password.write("wrong\n");
    password.close();
    const QString broker_ = broker.url();
    SitesSettingsFile::ReadResult read = SitesSettingsFile::parse(broker_, QStringLiteral("shop1"),
        QStringLiteral("shop1"), QStringLiteral("password"), {}, {}, program.path(), kEnglish);
    QVERIFY(read.ok);
    {
        SiteLink link(read.settings, program.path(), kEnglish);
        QSignalSpy changes(&link, &SiteLink::connectedChanged);
        QVERIFY(link.start(&why));
        QVERIFY(changes.wait(kWaitMs));
        QCOMPARE(changes.at(0).at(0).toBool(), false);
        QVERIFY2(changes.at(0).at(1).toString().contains(QStringLiteral("not authorised")),
            qPrintable(changes.at(0).at(1).toString()));
    }
    QVERIFY(password.open(QIODevice::WriteOnly));
    password.write("s3cret\n");
    password.close();
    SiteLink link(read.settings, program.path(), kEnglish);
    QVERIFY(link.start(&why));
    QTRY_VERIFY_WITH_TIMEOUT(link.isConnected(), kWaitMs);
}

void TestSites::aclOfTheReadme()
{
    QFile readme(QStringLiteral(VANTREL_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QByteArray text = readme.readAll();
    const qsizetype from = text.indexOf("```\npattern read vantrel/%u/say") + 4;
    QVERIFY(from > 4);
    TestBroker broker;
    broker.useUsers({ QStringLiteral("shop1:one"), QStringLiteral("editor:two") },
        text.mid(from, text.indexOf("```", from) - from));
    QString why;
    if (!broker.start(&why))
        QSKIP(qPrintable(why));
    Observer editor(broker.port(), QStringLiteral("editor"), QStringLiteral("two"));
    MqttClient shop({ QStringLiteral("127.0.0.1"), broker.port(), false, {},
        QStringLiteral("shop1"), QStringLiteral("shop1"), QStringLiteral("one"), {}, {},
        SiteTopics::subscriptions(QStringLiteral("shop1"))
            << QStringLiteral("vantrel/shop2/say") });
    QStringList heard;
    connect(&shop, &MqttClient::messageReceived,
        [&](const QString &topic, const QByteArray &) { heard << topic; });
    shop.start();
    QTRY_VERIFY_WITH_TIMEOUT(shop.isConnected() && editor.client.isConnected(), kWaitMs);
    QTest::qWait(200); // the subscriptions are answered
    // In order, so what would come through the ACL comes before the last.
    for (const char *topic : { "vantrel/shop2/say", "vantrel/all/value/x", "vantrel/shop1/say" })
        editor.client.publish(QLatin1String(topic), "hello");
    shop.publish(QStringLiteral("vantrel/shop2/status"), "forged");
    shop.publish(QStringLiteral("vantrel/shop1/schedule"), "forged");
    shop.publish(QStringLiteral("vantrel/shop1/status"), "own");
    QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 2, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(editor.last.contains(QStringLiteral("vantrel/shop1/status")), kWaitMs);
    QCOMPARE(heard, QStringList({ "vantrel/all/value/x", "vantrel/shop1/say" }));
    QCOMPARE(editor.last.keys().size(), 4); // three of its own, and the site's status
}

void TestSites::tls_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("caFile");
    QTest::addColumn<QString>("failure"); // part of why it did not connect; "" when it does
    QTest::newRow("the broker's authority") << "127.0.0.1"
                                            << "ca.pem"
                                            << "";
    QTest::newRow("another authority") << "127.0.0.1"
                                       << "other-ca.pem"
                                       << "certificate verify failed";
    QTest::newRow("another host name") << "localhost"
                                       << "ca.pem"
                                       << "certificate verify failed";
}

void TestSites::tls()
{
    QFETCH(QString, host);
    QFETCH(QString, caFile);
    QFETCH(QString, failure);
    QTemporaryDir certificates;
    QString why;
    if (!TestBroker::makeCertificates(certificates.path(), &why))
        QSKIP(qPrintable(why));
    TestBroker broker;
    broker.useTls(certificates.path());
    if (!broker.start(&why))
        QSKIP(qPrintable(why));
    const SitesSettingsFile::ReadResult read
        = SitesSettingsFile::parse(QStringLiteral("mqtts://%1:%2").arg(host).arg(broker.port()),
            QStringLiteral("shop1"), {}, {}, caFile, {}, certificates.path(), kEnglish);
    QVERIFY2(read.ok, qPrintable(read.message));
    SiteLink link(read.settings, certificates.path(), kEnglish);
    QSignalSpy changes(&link, &SiteLink::connectedChanged);
    QVERIFY(link.start(&why));
    QVERIFY(changes.wait(kWaitMs));
    QCOMPARE(changes.at(0).at(0).toBool(), failure.isEmpty());
    QVERIFY2(changes.at(0).at(1).toString().contains(failure),
        qPrintable(changes.at(0).at(1).toString()));
}

void TestSites::cliSitesTest_data()
{
    QTest::addColumn<QString>("sites"); // the [Sites] keys; BROKER is the test broker's address
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // part of what it prints
    QTest::newRow("reached") << "Broker=BROKER\nSite=shop1\n"
                             << 0 << "Connected to BROKER as site shop1";
    QTest::newRow("not reached") << "Broker=mqtt://127.0.0.1:1\nSite=shop1\n"
                                 << 1 << "mqtt://127.0.0.1:1 was not reached: Connection refused";
    QTest::newRow("sites off") << "" << 2 << "sites are off";
    QTest::newRow("bad site") << "Broker=BROKER\nSite=a/b\n" << 2 << "\"a/b\" is not a site name";
}

void TestSites::cliSitesTest()
{
    QFETCH(QString, sites);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    TestBroker broker;
    QString why;
    if (!broker.start(&why))
        QSKIP(qPrintable(why));
    QTemporaryDir program;
    QFile ini(program.filePath(QStringLiteral("BaseSet.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Sites]\n" + sites.replace(QStringLiteral("BROKER"), broker.url()).toUtf8());
    ini.close();
    QProcess cli;
    cli.start(QStringLiteral(VANTREL_CLI_PATH),
        { QStringLiteral("sites"), QStringLiteral("test"), QStringLiteral("--program-folder"),
            program.path() });
    QVERIFY(cli.waitForFinished(3 * kWaitMs));
    const QString printed
        = QString::fromUtf8(cli.readAllStandardOutput() + cli.readAllStandardError());
    QCOMPARE(cli.exitCode(), exitCode);
    QVERIFY2(printed.contains(output.replace(QStringLiteral("BROKER"), broker.url())),
        qPrintable(printed));
}

// The child of lastWillWhenTheLinkDies: a site "dying" that stays connected until it is killed.
int holdLink(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SiteLink link(localSite(QString::fromLatin1(argv[2]).toInt(), QStringLiteral("dying")),
        QString::fromLocal8Bit(argv[3]), kEnglish);
    QString why;
    return link.start(&why) ? app.exec() : 1;
}

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--hold-link") == 0)
        return holdLink(argc, argv);
    QCoreApplication app(argc, argv);
    TestSites test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sites.moc"
