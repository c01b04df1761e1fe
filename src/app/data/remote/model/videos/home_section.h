#pragma once

#include "data/remote/model/videos/post.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class HomeSection;
using HomeSectionPtr = std::shared_ptr<const HomeSection>;
using HomeSectionList = QList<HomeSectionPtr>;

// A section of the home page. The five kinds are told apart by kind() (or dynamic_cast).
class HomeSection
{
public:
    enum class Kind { list, genres, single, slider, notices };

    virtual ~HomeSection() = default;
    Kind kind() const { return m_kind; }

    // Reads the result list of the home sections and puts it in display order. Throws
    // JsonReadError on a wrong kind anywhere; elements of an unknown "type" are skipped.
    static HomeSectionList createFromJson(const nlohmann::json &list);
    // The last slider, the last notices and the last genres section first, then every list and
    // single section in the given order.
    static HomeSectionList sortSections(const HomeSectionList &sections);

protected:
    explicit HomeSection(Kind kind) : m_kind(kind) {}

private:
    Kind m_kind;
};

// The home sections send "imdb_rate" as a string; anything else fails the reading.
Post parseHomePost(const nlohmann::json &json);

struct SliderPost
{
    Post post;
    QString time;
    QString summary;

    static SliderPost fromJson(const nlohmann::json &json);

    bool operator==(const SliderPost &) const = default;
};

struct SinglePost
{
    Post post;
    QString faPlotMovie;
    QString titleMovie;

    bool operator==(const SinglePost &) const = default;
};

// One entry of a notices section; nothing of it is kept.
struct NoticeData
{
    static NoticeData fromJson(const nlohmann::json &json);
};

class ListSection : public HomeSection
{
public:
    ListSection() : HomeSection(Kind::list) {}
    static ListSection fromJson(const nlohmann::json &json);

    QString name;
    std::optional<QString> taxonomy;
    std::optional<QString> taxonomyId;
    bool miniSerial = false;
    QStringList broadcastStatus;
    QString dlboxType;
    QStringList postType;
    QString orderBy;
    bool free = false;
    bool shouldDubbed = false;
    QList<Post> posts;
};

class GenresSection : public HomeSection
{
public:
    GenresSection() : HomeSection(Kind::genres) {}

    QString name;
};

class SingleSection : public HomeSection
{
public:
    SingleSection() : HomeSection(Kind::single) {}
    static SingleSection fromJson(const nlohmann::json &json);

    SinglePost post;
};

class SliderSection : public HomeSection
{
public:
    SliderSection() : HomeSection(Kind::slider) {}
    static SliderSection fromJson(const nlohmann::json &json);

    QList<SliderPost> posts;
};

class NoticesSection : public HomeSection
{
public:
    NoticesSection() : HomeSection(Kind::notices) {}
};
