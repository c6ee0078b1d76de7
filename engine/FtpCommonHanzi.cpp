#include "engine/FtpCommonHanzi.h"

#include "platform/TextCodec.h"

#include <bitset>
#include <string>

namespace lb {

namespace {

constexpr unsigned char kFirstLetter = 0xC0;
constexpr int kLetterSpan = 0x40;

// The characters among the 1,500 most frequent in modern Chinese text
// (counted over the words of a word-frequency dictionary) whose two GB18030
// bytes are both Latin-1 letters: 547 of the 3,721 such pairs. All lie in
// the first level of GB2312 (leads C0..D6, upper-case letters); a pair led
// by a lower-case letter is a rare character or none.
constexpr const char16_t* kCommonHanzi =
    u"览郎朗浪劳老勒乐累类泪冷黎离理李里礼丽历利例亮疗辽了料列裂烈林临零龄灵陵岭领另令"
    u"留刘六龙旅虑律率绿乱略轮论罗落洛络妈麻码马骂吗买麦卖脉满慢美妹门们蒙盟猛梦迷秘密"
    u"棉免面苗庙灭民敏名命摸拿哪那纳乃奶南男难脑闹呢内能泥尼你年念娘鸟您宁怕拍排牌派盘"
    u"判旁炮跑培配朋批评坡婆破迫铺普期妻七其奇齐旗骑起企启气弃汽抢桥瞧巧切且侵秦青轻倾"
    u"清情请庆穷秋球求区曲让绕热仁人忍任认仍日荣融容肉如入软瑞润若弱萨塞赛三闪善伤商赏"
    u"上尚烧少绍舍射涉社设申伸身深神审甚声生升世事势是适侍释市室视试收手守授售受殊输叔"
    u"书熟署属术述束数死寺四似松送宋搜苏素速诉酸算虽随岁孙损缩所他它她塔汤堂唐糖桃逃讨"
    u"特提题体替天田挑条跳贴铁厅听土团推腿退托脱瓦外湾玩完晚万王亡网往望忘威卫温文闻稳"
    u"问我握乌屋无吴武五午舞伍物务误析吸下夏先仙鲜闲显险现县宪陷限线相香襄湘乡祥想响享"
    u"项像向象销消辛新心信星兴刑型形行醒幸性姓兄胸雄休修秀需虚须徐许序续宣旋牙雅亚烟盐"
    u"严研岩延言沿眼演堰验央杨扬羊洋阳养样腰依伊衣遗移仪疑宜已以艺亿役亦意义益议异因音"
    u"阴银饮引隐永勇用优尤由油游有友右又于余鱼予雨与宇语玉域遇御欲育誉岳月阅云运杂灾载"
    u"再在咱赞遭早造责择则泽贼怎增曾扎章张掌涨丈障招找赵照召折者这珍真针震振镇阵争整正"
    u"政至致置制智质治中忠钟终种重众周州洲珠朱诸逐竹著柱助筑";

std::size_t PairIndex(unsigned char lead, unsigned char trail)
{
    return std::size_t(lead - kFirstLetter) * kLetterSpan + std::size_t(trail - kFirstLetter);
}

std::bitset<kLetterSpan * kLetterSpan> CommonPairs()
{
    std::bitset<kLetterSpan * kLetterSpan> pairs;
    const std::string bytes = EncodeGb18030(QStringView(kCommonHanzi));
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const auto trail = static_cast<unsigned char>(bytes[i + 1]);
        if (IsLatin1Letter(lead) && IsLatin1Letter(trail))
            pairs.set(PairIndex(lead, trail));
    }
    return pairs;
}

} // namespace

bool IsLatin1Letter(unsigned char byte) { return byte >= kFirstLetter && byte != 0xD7 && byte != 0xF7; }

bool Latin1LettersReadAsCommonHanzi(unsigned char lead, unsigned char trail)
{
    static const std::bitset<kLetterSpan * kLetterSpan> common = CommonPairs();
    return IsLatin1Letter(lead) && IsLatin1Letter(trail) && common.test(PairIndex(lead, trail));
}

} // namespace lb
