/*
 * Builds random two-word preset names from three word lists held in the file. Each list is a raw
 * string with one word a line; it is split on first use and kept in a static array.
 * randomPresetName picks an adjective and may turn it into a past form through
 * pastFormOfAdjective. It then adds either a countable noun, sometimes made plural, or a noun from
 * the other list. Both words are capitalised.
 */
#include "vrm/legacy/PresetNames.h"

namespace vrm::Legacy
{
namespace
{
    // The words of proposed preset names, one a line.
    constexpr const char* adjectiveList = R"(
adventurous
aggressive
agreeable
alert
alive
amusing
angry
annoying
anxious
arrogant
ashamed
attractive
average
awful
bad
beautiful
best
better
bewildering
black
bloody
blue
blushing
brainy
brave
breakable
breaking
bright
brutal
busy
calm
careful
cautious
charming
cheerful
clean
clear
clever
cloudy
clumsy
colourful
comfortable
concerning
condemning
confusing
cooperative
courageous
crazy
creepy
crowding
cruel
curious
cute
dancing
dangerous
dark
defeating
defiant
delightful
determined
different
difficult
disgusting
distinct
disturbing
dizzy
doubtful
drab
dull
eager
easy
elated
elegant
embarrassing
enchanting
encouraging
energetic
enthusiastic
envious
evil
exciting
expensive
exuberant
fair
faithful
famous
fancy
fantastic
fierce
filthy
fine
foolish
fragile
frail
frantic
friendly
frightening
funny
gentle
gifted
glamorous
gleaming
glittering
glorious
good
gorgeous
graceful
grieving
grotesque
grumpy
handsome
happy
healthy
helpful
helpless
hilarious
homeless
homely
horrible
hungry
hurt
ill
important
impossible
inexpensive
innocent
inquisitive
itchy
jealous
jittery
jolly
joyous
kind
lazy
light
lively
lone
lonely
long
lovely
lucky
magnificent
misty
modern
motionless
muddy
mushy
mysterious
nasty
naughty
nervous
nice
nutty
obedient
obnoxious
odd
old-fashioned
open
outrageous
outstanding
panicky
perfect
plain
pleasant
poised
poor
powerful
precious
prickly
proud
psychedelic
putrid
puzzling
quaint
real
red-eyed
relieving
reptilian
repulsive
resonant
rich
scary
selfish
shiny
shy
silly
sleepy
smiling
smoggy
sore
sparkling
splendid
spotless
stormy
strange
stupid
successful
super
talented
tame
tasty
tender
tense
terrible
thankful
thoughtful
thoughtless
tiring
tough
troubling
ugliest
ugly
uninterested
unsightly
unusual
upset
uptight
vast
victorious
vivacious
wandering
weary
wicked
wide-eyed
wild
witty
worried
worrisome
wrong
zany
zealous
)";

    constexpr const char* countableNounList = R"(
actor
addition
advertisement
afternoon
air
airport
ambulance
animal
answer
apple
area
art
back
balloon
banana
beard
bed
boy
breakfast
brother
camera
candle
car
caravan
carpet
cartoon
case
change
china
computer
connection
connective
crayon
crowd
daughter
day
dealer
death
diamond
dinner
disease
doctor
dog
dream
drop
egg
elephant
engine
evening
eye
face
fact
father
flag
flower
football
forest
fountain
friend
function
furnace
game
garage
garden
ghost
girl
groove
guitar
guy
hair
hamburger
helicopter
helmet
holiday
horse
hospital
house
illusion
insect
iron
island
issue
jackal
juice
kangaroo
kind
king
kitchen
kite
lamp
lawyer
leather
lighter
lion
liquid
lizard
lock
machine
magazine
magician
market
microphone
minute
moment
monkey
morning
mother
motorcycle
nail
napkin
needle
nest
night
notebook
number
ocean
office
oil
orange
oyster
painting
parrot
part
pencil
piano
pillow
pizza
planet
plastic
point
power
president
program
queen
question
rain
rainbow
reason
refrigerator
restaurant
right
river
rocket
room
rose
school
scooter
service
shampoo
shoe
side
solid
spoon
state
stone
student
sugar
system
tea
teacher
telephone
television
tent
time
train
truck
umbrella
van
vase
vegetable
vulture
wall
water
week
whale
window
wire
wisdom
world
xylophone
yak
zebra
zoo
)";

    constexpr const char* otherNounList = R"(
algebra
army
battery
batteries
beach
beaches
branch
branches
brush
bush
business
businesses
calculus
carbon
child
children
church
churches
deluxe
dress
education
energy
family
fancy
fish
funk
furniture
gas
gases
glass
gold
grass
health
honey
hydrogen
ice
information
insurance
jelly
jewellery
knife
knives
library
lunch
lunches
man
match
oxygen
people
person
potato
research
sandwich
shorts
studies
study
synthesis
traffic
trousers
tomato
twist
)";

    juce::StringArray splitLines (const char* text)
    {
        // Trimming first removes the line break after the opening delimiter and the one before the
        // closing one, so the lists do not start or end with an empty entry that nextInt could
        // pick.
        return juce::StringArray::fromLines (juce::String (text).trim());
    }

    juce::String capitalised (const juce::String& word)
    {
        // Only the first character is upper-cased, so "old-fashioned" gives "Old-fashioned"; an
        // empty word stays empty.
        return word.substring (0, 1).toUpperCase() + word.substring (1);
    }

    // Chances of the name's variations: about a third of the adjectives take a past form, seven in ten
    // nouns are countable, and three in ten of those are plural.
    constexpr float pastFormThreshold = 0.666f;
    constexpr float otherNounThreshold = 0.3f;
    constexpr float pluralThreshold = 0.7f;
} // namespace

const juce::StringArray& presetNameAdjectives()
{
    // The array is built on the first call and reused after that; the language initialises a
    // function-local static only once.
    static const auto words = splitLines (adjectiveList);
    return words;
}

const juce::StringArray& presetNameCountableNouns()
{
    static const auto words = splitLines (countableNounList);
    return words;
}

const juce::StringArray& presetNameOtherNouns()
{
    static const auto words = splitLines (otherNounList);
    return words;
}

const juce::StringArray& keptIngAdjectives()
{
    static const juce::StringArray words{ "dancing", "gleaming", "grieving", "outstanding", "wandering" };
    return words;
}

juce::String pastFormOfAdjective (const juce::String& adjective)
{
    // The kept list is checked first, and "breaking" before the general rule, which would
    // otherwise give "breaked". Any other "-ing" word becomes "-ed", for example "confusing" gives
    // "confus" + "ed" = "confused".
    if (keptIngAdjectives().contains (adjective))
        return adjective;

    if (adjective == "breaking")
        return "broke";

    if (adjective.endsWith ("ing"))
        return adjective.dropLastCharacters (3) + "ed";

    return adjective;
}

// The draws come in a fixed order: adjective index, past-form chance, noun-kind chance, noun
// index, and, for a countable noun, a plural chance. A Random with the same seed therefore gives
// the same name.
juce::String randomPresetName (juce::Random& random)
{
    const auto& adjectives = presetNameAdjectives();
    // nextInt (n) returns 0 to n − 1, so the index always falls inside the list.
    auto adjective = adjectives[random.nextInt (adjectives.size())];

    // A draw of 0.8 is above 0.666, so "bewildering" becomes "bewildered"; a draw of 0.5 keeps the
    // "-ing" form.
    if (random.nextFloat() > pastFormThreshold)
        adjective = pastFormOfAdjective (adjective);

    auto name = capitalised (adjective) + " ";

    // A draw of 0.5 is above 0.3 and takes a countable noun; a draw of 0.2 takes a noun from the
    // other list.
    if (random.nextFloat() > otherNounThreshold)
    {
        const auto& nouns = presetNameCountableNouns();
        name += capitalised (nouns[random.nextInt (nouns.size())]);

        // The plural form just appends "s", so "Apple" becomes "Apples". Nouns from the other list
        // are never pluralised here.
        if (random.nextFloat() > pluralThreshold)
            name += "s";
    }
    else
    {
        const auto& nouns = presetNameOtherNouns();
        name += capitalised (nouns[random.nextInt (nouns.size())]);
    }

    return name;
}
} // namespace vrm::Legacy
